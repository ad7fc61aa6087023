#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlMessageNodes.h"

#include "QorIssueUi/Qor/Assert/AssertReport.h"
#include "QorIssueUi/Qor/Plugin/AbstractPluginAdministrator.h"
#include "QorIssueUi/Resource/Image/ImageAttributes.h"
#include "QorIssueUi/UI/Log/Issue/ExtraInfoListBox/ExtraInfoListBoxInterface.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlContent.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlItem.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlItemBase.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/SearchFilter/SearchFilter.h"
#include "QorIssueUi/UI/Log/Issue/MessageTypeImages.h"
#include "QorIssueUi/UI/Log/Issue/UserActionBroadcaster.h"

#include <algorithm>

#include <array>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace qor::log::issue::ui {

namespace {

// The attribute of each column, in column order.
constexpr std::array<IssueObjectAttribute, ListControlMessageNodes::kColumnCount> kColumnAttributes{
    IssueObjectAttribute::TypeIcon,    IssueObjectAttribute::ReadState,      IssueObjectAttribute::ObjectName,
    IssueObjectAttribute::Description, IssueObjectAttribute::Profession,     IssueObjectAttribute::Model,
    IssueObjectAttribute::SystemType,  IssueObjectAttribute::SystemInstance, IssueObjectAttribute::TimeStamp,
};

std::shared_ptr<format::external::bcf::ui::BcfPluginInterface> bcfPluginFind() {
  for (auto const& plugin : qor::plugin::AbstractPluginAdministrator::current().plugins()) {
    if (auto bcf = std::dynamic_pointer_cast<format::external::bcf::ui::BcfPluginInterface>(plugin)) {
      return bcf;
    }
  }
  return nullptr;
}

}  // namespace

ListControlMessageNodes::ListControlMessageNodes(std::shared_ptr<qor::ui::ListControl>& listControl,
                                                 IssueListControlOwnerInterface& owner,
                                                 std::unique_ptr<ListControlContentInterface> content)
    : ListControlBase(listControl, owner, std::move(content)), m_owner(owner), m_bcfPlugin(bcfPluginFind()) {}

ListControlMessageNodes::~ListControlMessageNodes() = default;

void ListControlMessageNodes::vOnOwnerDraw(qor::ui::OwnerDrawData const& data) {
  vOnOwnerDraw_DrawMessageTypeIcon(data);
}

std::size_t ListControlMessageNodes::iColumnCountGet() const {
  return kColumnCount;
}

IssueObjectAttribute ListControlMessageNodes::iAttributeFromColumnIndex(std::size_t column) const {
  if (column >= kColumnAttributes.size()) {
    throw std::runtime_error("Unknown column index.");
  }
  return kColumnAttributes[column];
}

void ListControlMessageNodes::updateReadStateOfItems(std::vector<std::size_t> const& indices, bool toggle) {
  // A stale toolkit selection may name rows the content no longer holds; they have no issues.
  std::vector<std::size_t> rows;
  rows.reserve(indices.size());
  for (std::size_t const index : indices) {
    if (content().boIsItemIndexValid(index)) {
      rows.push_back(index);
    }
  }
  bool const allRead = boIsAllSelectedUnread(rows);
  std::vector<std::shared_ptr<IssueInstance>> issues;
  for (std::size_t const index : rows) {
    if (auto const* const item = dynamic_cast<ListControlItem const*>(&content().itemFromIndex(index))) {
      auto const instances = item->issueInstances();
      issues.insert(issues.end(), instances.begin(), instances.end());
    }
  }
  // Nothing to write, and a toggle would have no first instance to look at.
  if (issues.empty()) {
    return;
  }
  bool read = true;
  if (toggle && allRead) {
    read = !issues.front()->read;
  }
  m_owner.updateReadState(issues, read);
}

void ListControlMessageNodes::setIssuesToDisplay(std::vector<std::shared_ptr<IssueInstance>>& issues) {
  auto* const stored = dynamic_cast<ListControlContent*>(&content());
  // A row per issue and object, merged into the row of its object. With the module's own content
  // a further issue of an object joins that row in place, and a new row is made at once; another
  // content gets a row to merge. Either row takes its related objects from its instances, when
  // asked: the rows of one issue share its list of objects rather than each copying the others.
  // Rows that were shown before this fill and gain instances: those may have joined out of the
  // store's order, which puts them in place below.
  std::size_t const rowsBefore = stored != nullptr ? stored->storedCount() : 0;
  std::vector<ListControlItem*> joinedLater;
  auto const add = [this, stored, rowsBefore, &joinedLater](std::shared_ptr<IssueInstance> const& issue,
                                                            ObjectIdentifier const& object,
                                                            bool plainObjects) {
    if (stored == nullptr) {
      content().vItemAdd(
          std::make_unique<ListControlItem>(issue, object, kRelatedFromInstances, plainObjects));
      return;
    }
    ListControlItemInterface* const row = stored->rowOfObject(object.objectGuid);
    if (row == nullptr) {
      stored->itemAddNew(
          std::make_shared<ListControlItem>(issue, object, kRelatedFromInstances, plainObjects));
    } else if (auto* const item = dynamic_cast<ListControlItem*>(row)) {
      item->instanceAppend(issue, plainObjects);
      if (rowsBefore != 0) {
        joinedLater.push_back(item);
      }
    } else {
      row->append(ListControlItem(issue, object, kRelatedFromInstances, plainObjects));
    }
  };
  // Room for the rows is reserved once the first issues tell how many rows an issue makes here:
  // an issues group makes nearly one per issue, a node of many issues on few objects a handful,
  // and growing to a million rows copies the vectors and rehashes the object index (a cache miss
  // per row) some twenty times.
  constexpr std::size_t kIssuesToEstimateFrom = 4096;
  std::size_t const count = issues.size();
  for (std::size_t at = 0; at < count; ++at) {
    if (stored != nullptr && at == kIssuesToEstimateFrom && count >= 2 * kIssuesToEstimateFrom) {
      std::size_t const made = stored->storedCount() - rowsBefore;
      std::size_t const expected = made + (made * (count - at) / at) + made / 16;
      stored->reserve(stored->storedCount() + (expected - made));
    }
    // At a million issues each step misses the cache three times in a chain (the issue, its
    // objects, the index slot of the first object): start them for the issues a few steps on.
    constexpr std::size_t kIssueAhead = 12;
    constexpr std::size_t kObjectsAhead = 6;
    constexpr std::size_t kSlotAhead = 3;
    if (at + kIssueAhead < count && issues[at + kIssueAhead]) {
      __builtin_prefetch(issues[at + kIssueAhead].get());
    }
    if (at + kObjectsAhead < count && issues[at + kObjectsAhead] &&
        !issues[at + kObjectsAhead]->objects.empty()) {
      __builtin_prefetch(issues[at + kObjectsAhead]->objects.data());
    }
    if (stored != nullptr && at + kSlotAhead < count && issues[at + kSlotAhead] &&
        !issues[at + kSlotAhead]->objects.empty()) {
      stored->prefetchObject(issues[at + kSlotAhead]->objects.front().objectGuid);
    }
    auto const& issue = issues[at];
    if (!issue || issue->objects.empty()) {
      continue;
    }
    // Asked once for the issue, not once for each of its rows.
    bool const plainObjects = ListControlItem::namesPlainObjects(*issue);
    for (auto const& object : issue->objects) {
      add(issue, object, plainObjects);
    }
  }
  if (!joinedLater.empty()) {
    std::sort(joinedLater.begin(), joinedLater.end());
    joinedLater.erase(std::unique(joinedLater.begin(), joinedLater.end()), joinedLater.end());
    auto const storeOrder = [this](IssueInstance const& issue) { return m_owner.storeOrderOf(issue); };
    for (ListControlItem* const row : joinedLater) {
      row->instancesOrderByStore(storeOrder);
    }
  }
  if (stored != nullptr) {
    // An estimate from issues that named more objects than the rest gives room back.
    stored->releaseUnusedRoom();
  }
}

bool ListControlMessageNodes::removeIssuesFromDisplay(
    std::vector<std::shared_ptr<IssueInstance>> const& issues,
    std::vector<std::shared_ptr<IssueInstance>> const& readChanged, IssuesNow const& issuesNow,
    StoreOrder const& storeOrder) {
  auto* const stored = dynamic_cast<ListControlContent*>(&content());
  auto* const filter = stored != nullptr ? dynamic_cast<SearchFilter*>(&stored->searchFilter()) : nullptr;
  std::shared_ptr<qor::ui::ListControl> const list = getListControl();
  if (filter == nullptr || (list && (list->getSelectedItemCount() != 0 || list->getSelectionMark()))) {
    return false;
  }
  std::unordered_set<IssueInstance const*> removed;
  for (auto const& issue : issues) {
    if (issue) {
      removed.insert(issue.get());
    }
  }
  auto const isRemoved = [&removed](IssueInstance const* instance) { return removed.contains(instance); };

  // The rows to change, each once: those holding a removed instance, then those holding an
  // instance whose read state changed since the rows were made.
  struct Touched {
    std::size_t storageIndex;
    ListControlItem* row;
    bool losesInstances;
    bool shownBefore;
    bool losesFirstInstance = false;  // and keeps others: the row may move
  };
  std::vector<Touched> touched;
  std::unordered_map<std::size_t, std::size_t> touchedAt;  // storage index -> position in touched
  bool const searching = filter->isSearchActive();
  // Whether a row holds an issue: a row of many instances (the row without object may hold a
  // large share of the list's) is looked up in a set of its instances made once.
  std::unordered_map<ListControlItem const*, std::unordered_set<IssueInstance const*>> manyInstances;
  auto const holds = [&manyInstances](ListControlItem const& row, IssueInstance const* issue) {
    constexpr std::size_t kSearchedInPlace = 64;
    ListControlItem::IssueInstances const instances = row.issueInstances();
    if (instances.size() <= kSearchedInPlace) {
      return row.holdsInstance(issue);
    }
    auto const [held, made] = manyInstances.try_emplace(&row);
    if (made) {
      for (auto const& instance : instances) {
        held->second.insert(instance.get());
      }
    }
    return held->second.contains(issue);
  };
  auto const touch = [&](std::shared_ptr<IssueInstance> const& issue, bool losing) {
    for (auto const& object : issue->objects) {
      std::optional<std::size_t> const storageIndex = stored->storageIndexOfObject(object.objectGuid);
      if (!storageIndex) {
        continue;
      }
      auto* const row = dynamic_cast<ListControlItem*>(stored->storedItem(*storageIndex));
      if (row == nullptr || !holds(*row, issue.get())) {
        continue;
      }
      auto const [known, added] = touchedAt.try_emplace(*storageIndex, touched.size());
      if (added) {
        touched.push_back({*storageIndex, row, losing, !searching || filter->isMatch(*storageIndex)});
      } else {
        touched[known->second].losesInstances = touched[known->second].losesInstances || losing;
      }
    }
  };
  for (auto const& issue : issues) {
    if (issue) {
      touch(issue, true);
    }
  }
  bool reorder = false;
  for (Touched& entry : touched) {
    ListControlItem::IssueInstances const instances = entry.row->issueInstances();
    bool const keepsOthers = std::any_of(instances.begin(), instances.end(),
                                         [&](auto const& instance) { return !isRemoved(instance.get()); });
    entry.losesFirstInstance = keepsOthers && isRemoved(entry.row->firstInstance());
    reorder = reorder || entry.losesFirstInstance;
  }
  if (reorder && !issuesNow && !storeOrder) {
    return false;
  }
  for (auto const& issue : readChanged) {
    if (issue && !isRemoved(issue.get())) {
      touch(issue, false);
    }
  }

  // The instances that leave the extra info box: those of rows it shows.
  std::vector<std::shared_ptr<IssueInstance>> leaving;
  for (Touched const& entry : touched) {
    if (entry.losesInstances && entry.shownBefore) {
      for (auto const& instance : entry.row->issueInstances()) {
        if (isRemoved(instance.get())) {
          leaving.push_back(instance);
        }
      }
    }
  }

  bool boxNeedsRefresh = false;
  std::vector<IssueObjectAttribute> const columns = columnAttributes();
  std::vector<std::size_t> emptied;
  // A moved row's first instance decides its model, which its texts show: set before they are made.
  bool byStoreOrder = static_cast<bool>(storeOrder);
  for (Touched const& entry : touched) {
    if (entry.losesInstances) {
      entry.row->instancesRemove(isRemoved);
    }
    if (entry.losesFirstInstance && byStoreOrder) {
      byStoreOrder = firstInstancesByStoreOrder({entry.row}, storeOrder);
    }
    if (entry.row->issueInstances().empty()) {
      emptied.push_back(entry.storageIndex);
      continue;
    }
    std::shared_ptr<ListControlTextPool> const pool = entry.row->textPool();
    entry.row->resetCache();
    rebuildItemCache(*entry.row, columns, pool);
    filter->rowRetest(entry.storageIndex, *entry.row);
    if (searching && filter->isMatch(entry.storageIndex) != entry.shownBefore) {
      boxNeedsRefresh = true;  // a row comes into view or goes: the box's order follows the rows
    }
  }
  stored->itemsRemove(emptied);
  filter->confirmMatches();
  if (reorder) {
    std::vector<ListControlItem*> moved;
    for (Touched const& entry : touched) {
      if (entry.losesFirstInstance) {
        moved.push_back(entry.row);
      }
    }
    if (!byStoreOrder || !moveRowsByStoreOrder(*stored, moved, storeOrder)) {
      if (!issuesNow) {
        return false;
      }
      std::vector<std::shared_ptr<IssueInstance>> const now = issuesNow();
      // Taking the emptied rows out may have closed the empty slots: the storage index is looked up again.
      std::optional<std::size_t> const at =
          moved.size() == 1 ? stored->storageIndexOfObject(moved.front()->objectIdentifier().objectGuid)
                            : std::nullopt;
      if (!at || !moveRowToItsFirstAppearance(*stored, *at, *moved.front(), now)) {
        if (!orderRowsByFirstAppearance(*stored, now)) {
          return false;
        }
      }
    }
  }

  // As a fill ends: the toolkit takes the new counts (and repaints).
  if (list && list->getColumnCount() != 0) {
    list->setItemAndColumnCounts(content().iItemCountGet(), iColumnCountGet());
  }
  if (ExtraInfoListBoxInterface* const box = pExtraInfoListBox()) {
    // Rows that moved bring their instances to other places among the issues of a line.
    if (boxNeedsRefresh || ((!leaving.empty() || reorder) && !box->boEntriesRemove(leaving, reorder))) {
      vUpdateExtraInfoListBoxAccordingToCurrentSelection();
    }
  }
  return true;
}

bool ListControlMessageNodes::firstInstancesByStoreOrder(std::vector<ListControlItem*> const& rows,
                                                         StoreOrder const& storeOrder) {
  for (ListControlItem* const row : rows) {
    std::shared_ptr<IssueInstance> earliest;
    std::size_t earliestOrder = 0;
    for (auto const& instance : row->issueInstances()) {
      std::optional<std::size_t> const order = storeOrder(*instance);
      if (!order) {
        return false;
      }
      if (!earliest || *order < earliestOrder) {
        earliest = instance;
        earliestOrder = *order;
      }
    }
    if (!earliest) {
      return false;
    }
    row->firstInstanceSet(earliest);
  }
  return true;
}

// A fill makes a row at its object's first (issue, object) pair in store order, so the rows stand
// in the order of (store order of the first instance, place of the row's object among that
// instance's objects). The other rows keep that order while these are out of it: each is moved
// before the first row, other than those still to be placed, that comes after it.
bool ListControlMessageNodes::moveRowsByStoreOrder(ListControlContent& stored,
                                                   std::vector<ListControlItem*> const& rows,
                                                   StoreOrder const& storeOrder) {
  using Place = std::pair<std::size_t, std::size_t>;
  auto const placeOf = [&storeOrder](ListControlItem const& row) -> std::optional<Place> {
    IssueInstance const* const first = row.firstInstance();
    if (first == nullptr) {
      return std::nullopt;
    }
    std::optional<std::size_t> const order = storeOrder(*first);
    Guid const& own = row.objectIdentifier().objectGuid;
    auto const object =
        std::find_if(first->objects.begin(), first->objects.end(),
                     [&own](ObjectIdentifier const& named) { return named.objectGuid == own; });
    if (!order || object == first->objects.end()) {
      return std::nullopt;
    }
    return Place{*order, static_cast<std::size_t>(object - first->objects.begin())};
  };
  std::vector<ListControlItem const*> unplaced(rows.begin(), rows.end());
  for (ListControlItem* const row : rows) {
    std::erase(unplaced, row);
    std::optional<Place> const place = placeOf(*row);
    std::optional<std::size_t> const from = stored.storageIndexOfObject(row->objectIdentifier().objectGuid);
    if (!place || !from || stored.storedItem(*from) != row) {
      return false;
    }
    auto const skipped = [&](std::size_t at) {
      ListControlItemInterface const* const other = stored.storedItem(at);
      return other == nullptr || other == row ||
             std::find(unplaced.begin(), unplaced.end(), other) != unplaced.end();
    };
    // The first row to stay that comes after the row's place; the slots between two rows to stay
    // (empty ones, the row itself, rows still to be placed) go to the later one.
    std::size_t low = 0;
    std::size_t high = stored.storedCount();
    std::size_t before = stored.storedCount();
    while (low < high) {
      std::size_t const middle = low + (high - low) / 2;
      std::size_t probe = middle;
      while (probe < high && skipped(probe)) {
        ++probe;
      }
      if (probe == high) {
        high = middle;
        continue;
      }
      auto const* const other = dynamic_cast<ListControlItem const*>(stored.storedItem(probe));
      std::optional<Place> const otherPlace = other != nullptr ? placeOf(*other) : std::nullopt;
      if (!otherPlace) {
        return false;
      }
      if (*otherPlace > *place) {
        before = probe;
        high = middle;
      } else {
        low = probe + 1;
      }
    }
    stored.itemMoveBefore(*from, before);
  }
  return true;
}

// The rows in the order of the first appearance of their objects in `now`, each with that first
// instance, as a fill makes them.
bool ListControlMessageNodes::orderRowsByFirstAppearance(
    ListControlContent& stored, std::vector<std::shared_ptr<IssueInstance>> const& now) {
  std::vector<std::size_t> order;
  order.reserve(stored.iItemCountGet());
  std::vector<bool> placed(stored.storedCount(), false);
  for (auto const& issue : now) {
    if (!issue) {
      continue;
    }
    for (auto const& object : issue->objects) {
      std::optional<std::size_t> const storageIndex = stored.storageIndexOfObject(object.objectGuid);
      if (!storageIndex) {
        return false;  // the rows do not hold what the store does
      }
      if (!placed[*storageIndex]) {
        auto* const row = dynamic_cast<ListControlItem*>(stored.storedItem(*storageIndex));
        if (row == nullptr || !row->holdsInstance(issue.get())) {
          return false;
        }
        placed[*storageIndex] = true;
        order.push_back(*storageIndex);
        row->firstInstanceSet(issue);
      }
    }
  }
  if (order.size() + stored.holeCount() != stored.storedCount()) {
    return false;
  }
  stored.itemsReorder(order);
  return true;
}

// One row whose first instance went: its next instance in `now` becomes its first, and the row
// goes before the first row whose first appearance comes after that one; the others keep their
// order. False, with the row's place unchanged, when that cannot be found quickly.
bool ListControlMessageNodes::moveRowToItsFirstAppearance(
    ListControlContent& stored, std::size_t storageIndex, ListControlItem& row,
    std::vector<std::shared_ptr<IssueInstance>> const& now) {
  ListControlItem::IssueInstances const instances = row.issueInstances();
  auto const first =
      std::find_if(now.begin(), now.end(), [&instances](std::shared_ptr<IssueInstance> const& issue) {
        return issue && std::any_of(instances.begin(), instances.end(),
                                    [&issue](auto const& instance) { return instance.get() == issue.get(); });
      });
  if (first == now.end()) {
    return false;
  }
  Guid const& own = row.objectIdentifier().objectGuid;
  auto const ownAt =
      std::find_if((*first)->objects.begin(), (*first)->objects.end(),
                   [&own](ObjectIdentifier const& object) { return object.objectGuid == own; });
  if (ownAt == (*first)->objects.end()) {
    return false;
  }
  // The next first appearance of another row: a pair (issue, object) whose issue is that
  // object's row's first instance. Nearly always a few pairs on; a long walk gives up.
  constexpr std::size_t kLongestWalk = 4096;
  std::size_t walked = 0;
  std::optional<std::size_t> before;
  auto objectFrom = ownAt + 1;
  for (auto issue = first; issue != now.end() && !before; ++issue) {
    if (issue != first) {
      objectFrom = (*issue)->objects.begin();
    }
    for (auto object = objectFrom; object != (*issue)->objects.end(); ++object) {
      if (++walked > kLongestWalk) {
        return false;
      }
      // An object the first issue names before the row's own too appears before the row.
      bool const namedBefore =
          issue == first && std::any_of((*first)->objects.begin(), ownAt, [&](auto const& earlier) {
            return earlier.objectGuid == object->objectGuid;
          });
      if (object->objectGuid == own || namedBefore) {
        continue;
      }
      std::optional<std::size_t> const other = stored.storageIndexOfObject(object->objectGuid);
      auto const* const otherRow =
          other ? dynamic_cast<ListControlItem const*>(stored.storedItem(*other)) : nullptr;
      if (otherRow == nullptr) {
        return false;
      }
      if (otherRow->firstInstance() == issue->get()) {
        before = *other;
        break;
      }
    }
  }
  row.firstInstanceSet(*first);
  std::vector<std::size_t> order;
  order.reserve(stored.iItemCountGet());
  for (std::size_t at = 0; at < stored.storedCount(); ++at) {
    if (at == storageIndex || stored.storedItem(at) == nullptr) {
      continue;
    }
    if (before && at == *before) {
      order.push_back(storageIndex);
    }
    order.push_back(at);
  }
  if (!before) {
    order.push_back(storageIndex);
  }
  stored.itemsReorder(order);
  return true;
}

bool ListControlMessageNodes::boCanContextMenuBeDisplayedNow(qor::ui::ItemInfo const& item) {
  if (!boIsItemIndexValid(item.rowOrZero())) {
    QOR_ASSERT_REPORT("Index out of range.");
    return false;
  }
  return true;
}

ObjectModelPairs ListControlMessageNodes::selectionPairs() const {
  ObjectModelPairs pairs;
  for (std::size_t const index : selectedItemsGet()) {
    // A toolkit selection may still name rows the content dropped; they have no objects.
    if (content().boIsItemIndexValid(index)) {
      pairs.push_back(content().objectAndModelIdentifierFromIndex(index));
    }
  }
  return pairs;
}

ObjectModelPairs ListControlMessageNodes::rowPairs(std::size_t index) const {
  return {content().objectAndModelIdentifierFromIndex(index)};
}

void ListControlMessageNodes::vOnContextMenu(qor::ui::ItemInfo const& item, qor::ui::PopupMenu& menu) {
  if (!boCanContextMenuBeDisplayedNow(item)) {
    return;
  }
  std::size_t const row = item.rowOrZero();
  bool const rowIsRead = content().itemFromIndex(row).isRead();
  ObjectModelPairs const selection = selectionPairs();
  ObjectFunctionsInterface const& host = owner().hostInterface();

  menu.iMenuElemAdd(qor::ui::MenuEntry(kMenuIdToggleReadState, getTextFromId(2), false, false, rowIsRead));

  // Stops at the first failing condition, so the host is not asked about a selection that
  // holds a row without object.
  bool everyRowHasAnObject = true;
  for (std::size_t const index : selectedItemsGet()) {
    if (content().boIsItemIndexValid(index) &&
        !content().itemFromIndex(index).objectIdentifier().hasObject()) {
      everyRowHasAnObject = false;
      break;
    }
  }
  bool const canActivate = everyRowHasAnObject && host.canModelBeActivated(selection) &&
                           host.areObjectsInSameModel(selection) && !host.isModelActive(selection);
  menu.iMenuElemAdd(qor::ui::MenuEntry(kMenuIdActivateModel, getTextFromId(3), false, !canActivate));

  bool const modelActive = host.isModelActive(selection);
  menu.iMenuElemAdd(qor::ui::MenuEntry(kMenuIdFirstObjectsCommand, getTextFromId(4), false, !modelActive));
  bool const secondCommand = host.isObjectAvailable(rowPairs(row)) && host.isModelActive(selection);
  menu.iMenuElemAdd(qor::ui::MenuEntry(kMenuIdSecondObjectsCommand, getTextFromId(5), false, !secondCommand));

  vCreateContextMenuEntryForIssueSolvers(menu);

  bool const canCreateTopic = m_bcfPlugin && m_bcfPlugin->canCreateTopic() && selectedItemsGet().size() == 1;
  menu.iMenuElemAdd(qor::ui::MenuEntry(kMenuIdCreateBcfTopic, getTextFromId(7), false, !canCreateTopic));
}

void ListControlMessageNodes::vCreateContextMenuEntryForIssueSolvers(qor::ui::PopupMenu& menu) {
  auto const sameNames = [](std::vector<IssueSolver> const& a, std::vector<IssueSolver> const& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](IssueSolver const& x, IssueSolver const& y) { return x.name == y.name; });
  };
  IssueInstance const* reference = nullptr;
  bool consistent = true;
  bool firstVisited = true;
  for (std::size_t const index : selectedItemsGet()) {
    if (!consistent) {
      break;
    }
    if (!content().boIsItemIndexValid(index)) {
      continue;
    }
    auto const* const row = dynamic_cast<ListControlItem const*>(&content().itemFromIndex(index));
    if (row == nullptr) {
      continue;
    }
    for (auto const& instance : row->issueInstances()) {
      bool const isFirst = std::exchange(firstVisited, false);
      if (instance->solvers.empty()) {
        continue;
      }
      if (reference != nullptr) {
        consistent = sameNames(reference->solvers, instance->solvers);
      } else if (isFirst) {
        reference = instance.get();
      } else {
        // Solvers offered for only some of the selected issues would resolve only those.
        consistent = false;
      }
      if (!consistent) {
        break;
      }
    }
  }

  if (reference == nullptr) {
    menu.iMenuElemAdd(qor::ui::MenuEntry(kMenuIdIssueSolver, getTextFromId(6), false, true));
    return;
  }
  bool const enabled = consistent && (reference->solversOfferedWithoutActiveModel ||
                                      owner().hostInterface().isModelActive(selectionPairs()));
  auto const& solvers = reference->solvers;
  if (solvers.size() == 1) {
    menu.iMenuElemAdd(qor::ui::MenuEntry(kMenuIdIssueSolver, solvers.front().name, false, !enabled));
    return;
  }
  qor::ui::MenuEntry submenu(kMenuIdIssueSolver, getTextFromId(6), false, !enabled);
  m_issueSolverMenuIds.clear();
  int id = kMenuIdFirstSolverSubEntry;
  for (IssueSolver const& solver : solvers) {
    submenu.vSubEntryAdd(qor::ui::MenuEntry(id, solver.name, false, !enabled));
    m_issueSolverMenuIds.push_back(id);
    ++id;
  }
  menu.iMenuElemAdd(std::move(submenu));
}

void ListControlMessageNodes::vOnContextMenuItemSelected(qor::ui::ItemInfo const& item, int id) {
  if (!boIsItemIndexValid(item.rowOrZero())) {
    QOR_ASSERT_REPORT("Index out of range.");
    return;
  }
  UserActionBroadcaster& actions = UserActionBroadcaster::getInstance();
  if (auto const solver = std::find(m_issueSolverMenuIds.begin(), m_issueSolverMenuIds.end(), id);
      solver != m_issueSolverMenuIds.end()) {
    actions.vIssueListActionPerformed(6);
    vResolveIssuesWithSolver(static_cast<std::size_t>(solver - m_issueSolverMenuIds.begin()));
    return;
  }
  switch (id) {
    case kMenuIdToggleReadState: {
      actions.vIssueListActionPerformed(2);
      auto const selected = selectedItemsGet();
      if (!selected.empty()) {
        updateReadStateOfItems(selected, true);
      }
      break;
    }
    case kMenuIdActivateModel:
      actions.vIssueListActionPerformed(3);
      vActivateModel();
      break;
    case kMenuIdFirstObjectsCommand:
      actions.vIssueListActionPerformed(4);
      if (!selectedItemsGet().empty()) {
        owner().hostCommandInterface().vFirstObjectsCommand(selectionPairs());
      }
      break;
    case kMenuIdSecondObjectsCommand:
      actions.vIssueListActionPerformed(5);
      if (!selectedItemsGet().empty()) {
        owner().hostCommandInterface().vSecondObjectsCommand(selectionPairs());
      }
      break;
    case kMenuIdIssueSolver:
      actions.vIssueListActionPerformed(6);
      vResolveIssuesWithSolver(0);
      break;
    case kMenuIdCreateBcfTopic:
      actions.vIssueListActionPerformed(7);
      createBcfTopic();
      break;
    default:
      QOR_ASSERT_REPORT("Unknown menu entry");
      break;
  }
}

void ListControlMessageNodes::vActivateModel() {
  ObjectModelPairs const selection = selectionPairs();
  if (selection.empty()) {
    QOR_ASSERT_REPORT("Assertion failed: Need at least one object to provide model");
    return;
  }
  ObjectFunctionsInterface& host = owner().hostCommandInterface();
  if (!host.areObjectsInSameModel(selection)) {
    QOR_ASSERT_REPORT("Expect all objects to be in same model");
  }
  host.activateModel(selection.front().first, selection.front().second);
}

std::vector<std::shared_ptr<IssueInstance>> ListControlMessageNodes::resolveIssuesForSelectedItems(
    std::size_t solver) const {
  // Gathered before any solver runs: a solver may change the store and with it the rows.
  std::vector<std::shared_ptr<IssueInstance>> gathered;
  for (std::size_t const index : selectedItemsGet()) {
    if (!content().boIsItemIndexValid(index)) {
      continue;
    }
    if (auto const* const row = dynamic_cast<ListControlItem const*>(&content().itemFromIndex(index))) {
      auto const instances = row->issueInstances();
      gathered.insert(gathered.end(), instances.begin(), instances.end());
    }
  }
  std::vector<std::shared_ptr<IssueInstance>> resolved;
  for (auto const& instance : gathered) {
    if (instance->resolveIssue(solver)) {
      resolved.push_back(instance);
    }
  }
  return resolved;
}

void ListControlMessageNodes::vResolveIssuesWithSolver(std::size_t solver) {
  auto const resolved = resolveIssuesForSelectedItems(solver);
  if (resolved.empty()) {
    return;
  }
  std::vector<IssueInstance> copies;
  copies.reserve(resolved.size());
  for (auto const& instance : resolved) {
    copies.push_back(*instance);
  }
  if (IssueActionsInterface* const issueActions = m_owner.issueActions()) {
    issueActions->issuesResolved(copies);
  }
}

void ListControlMessageNodes::createBcfTopic() {
  auto const selected = selectedItemsGet();
  // The entry is offered for exactly one row; a plug-in that went away or a stale selection
  // leaves nothing to create.
  if (!m_bcfPlugin || selected.empty() || !content().boIsItemIndexValid(selected.front())) {
    return;
  }
  ListControlItemInterface const& row = content().itemFromIndex(selected.front());
  format::external::bcf::ui::BcfTopicRequest request;
  request.title = getTitleForNewBcfTopic(row);
  request.description = getDescriptionForNewBcfTopic(row);
  request.rowObject = row.objectIdentifier().objectGuid;
  if (auto const* const item = dynamic_cast<ListControlItem const*>(&row)) {
    for (auto const& instance : item->issueInstances()) {
      format::external::bcf::ui::BcfTopicRequest::Issue issue;
      issue.guid = instance->guid;
      issue.text = instance->text;
      if (instance->category) {
        issue.type = instance->category->type;
        issue.systemInstance = instance->category->systemInstanceGuid;
        issue.action = instance->category->actionGuid;
      }
      issue.objects.reserve(instance->objects.size());
      for (auto const& object : instance->objects) {
        issue.objects.push_back(object.objectGuid);
      }
      request.issues.push_back(std::move(issue));
    }
  }
  m_bcfPlugin->createTopicForRow(request);
}

std::string ListControlMessageNodes::getDescriptionForNewBcfTopic(ListControlItemInterface const& item) {
  std::string description;
  auto const* const row = dynamic_cast<ListControlItem const*>(&item);
  if (row == nullptr) {
    return description;
  }
  for (auto const& instance : row->issueInstances()) {
    if (!description.empty()) {
      description += ' ';
    }
    description += instance->text;
  }
  return description;
}

std::string ListControlMessageNodes::getTitleForNewBcfTopic(ListControlItemInterface const& item) const {
  std::string title;
  if (auto const type = item.getIssueCategoryType()) {
    switch (*type) {
      case Category::Type::Message:
        title = "Message";
        break;
      case Category::Type::Error:
        title = "Error";
        break;
      case Category::Type::Warning:
        title = "Warning";
        break;
      default:
        break;
    }
  }
  title += ' ';
  auto const* const row = dynamic_cast<ListControlItem const*>(&item);
  auto const texts = m_owner.messageTexts();
  if (row != nullptr && texts && !row->issueInstances().empty()) {
    auto const& first = *row->issueInstances().begin();
    if (first->category) {
      title += texts->messageText(first->category->messageGuid);
    }
  }
  return title;
}

std::string ListControlMessageNodes::getDescriptionForItemWithoutObject(
    ListControlItemInterface const& item) const {
  auto const* const row = dynamic_cast<ListControlItem const*>(&item);
  if (row == nullptr || row->issueInstances().empty()) {
    return {};
  }
  auto const& first = *row->issueInstances().begin();
  if (row->issueInstances().size() == 1) {
    return first->text;
  }
  auto const texts = m_owner.messageTexts();
  if (!texts || !first->category) {
    return {};
  }
  return texts->messageText(first->category->messageGuid);
}

void ListControlMessageNodes::addItemEntriesToExtraInfoListBox(std::size_t index) {
  ExtraInfoListBoxInterface* const box = pExtraInfoListBox();
  // The toolkit's row count may run ahead of the content; such a row has no issues to add.
  if (box == nullptr || !content().boIsItemIndexValid(index)) {
    return;
  }
  if (auto const* const row = dynamic_cast<ListControlItem const*>(&content().itemFromIndex(index))) {
    box->vEntriesAddInOrder(row->issueInstances());
  }
}

bool ListControlMessageNodes::boShowEveryRowInExtraInfoListBoxCounted(ExtraInfoListBoxInterface& box,
                                                                      std::size_t rows) {
  // The issues of a text, looked up among the rows shown when the box needs them.
  auto instancesOf = [this](std::string const& text) {
    std::vector<std::shared_ptr<IssueInstance>> issues;
    std::size_t const count = content().iItemCountGet();
    for (std::size_t index = 0; index < count; ++index) {
      if (auto const* const row = dynamic_cast<ListControlItem const*>(&content().itemFromIndex(index))) {
        for (auto const& instance : row->issueInstances()) {
          if (instance->text == text) {
            issues.push_back(instance);
          }
        }
      }
    }
    return issues;
  };
  // The toolkit's row count may run ahead of the content; such rows have no issues.
  std::size_t const shown = std::min(rows, content().iItemCountGet());
  // Counted already by the search's pass over the rows shown, when nothing changed since.
  auto const* const stored = dynamic_cast<ListControlContent const*>(&content());
  auto const* const filter =
      stored != nullptr ? dynamic_cast<SearchFilter const*>(&stored->searchFilter()) : nullptr;
  if (filter != nullptr) {
    if (std::optional<SearchFilter::InstanceTextCounts> const counts = filter->instanceTextCounts(shown)) {
      std::vector<std::pair<std::string, std::size_t>> entries;
      entries.reserve(counts->counts.size());
      for (auto const& [id, count] : counts->counts) {
        entries.emplace_back(std::string(counts->pool->text(id)), count);
      }
      return box.boEntriesShowCounted(std::move(entries), std::move(instancesOf));
    }
  }
  ListControlTextPool const* pool = nullptr;
  std::vector<ListControlTextPool::TextId> counted;
  for (std::size_t index = 0; index < shown; ++index) {
    // The rows are separate allocations: ask for the one a few steps on while this one is
    // counted, as the search does, so that a long list is not one cache miss per row.
    constexpr std::size_t kAhead = 8;
    if (index + kAhead < shown) {
      __builtin_prefetch(&content().itemFromIndex(index + kAhead));
    }
    ListControlItemBase const* const row = content().itemFromIndex(index).itemBase();
    if (row == nullptr) {
      return false;
    }
    ListControlItemBase::SearchTextIds const ids = row->searchTextIdsOfOneRebuild();
    if (ids.pool == nullptr || (pool != nullptr && ids.pool != pool)) {
      return false;
    }
    if (pool == nullptr) {
      pool = ids.pool;
      m_textCounts.assign(pool->size(), 0);
    }
    for (std::uint32_t at = 0; at < ids.count; ++at) {
      ListControlTextPool::TextId const id = pool->idAt(ids.place, ids.first + at);
      if (m_textCounts[id]++ == 0) {
        counted.push_back(id);
      }
    }
  }
  std::vector<std::pair<std::string, std::size_t>> entries;
  entries.reserve(counted.size());
  for (ListControlTextPool::TextId const id : counted) {
    entries.emplace_back(std::string(pool->text(id)), m_textCounts[id]);
    m_textCounts[id] = 0;
  }
  return box.boEntriesShowCounted(std::move(entries), std::move(instancesOf));
}

void ListControlMessageNodes::vOnOwnerDraw_DrawMessageTypeIcon(qor::ui::OwnerDrawData const& data) const {
  auto const iconColumn = iColumnIndexFromAttribute(IssueObjectAttribute::TypeIcon);
  if (!iconColumn) {
    return;
  }
  auto const rectangle = data.cellRectangleGet(*iconColumn);
  if (!rectangle) {
    return;
  }
  auto const& type = content().itemFromIndex(data.item().rowOrZero()).getIssueCategoryType();
  if (!type) {
    return;
  }
  MessageTypeImages const* const images = m_owner.messageTypeImages();
  if (images == nullptr) {
    QOR_ASSERT_REPORT("Failed to load container for message images.");
    return;
  }
  qor::Image const* const image = images->pImageFromType(*type);
  if (image == nullptr) {
    return;
  }
  qor::ImageAttributes attributes;
  attributes.boInterfaceCreate();
  attributes.vTransparencySet(images->m_transparentColour, images->m_transparentColour);
  if (!attributes.hasInterface() || data.surface() == nullptr) {
    return;
  }
  data.surface()->drawImage(*image, *rectangle, attributes);
}

}  // namespace qor::log::issue::ui
