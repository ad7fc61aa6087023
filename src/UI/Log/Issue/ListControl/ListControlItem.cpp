#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlItem.h"

#include "QorIssueUi/Qor/Assert/AssertReport.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <utility>

namespace qor::log::issue::ui {

namespace {

#if defined(__x86_64__) && defined(__GLIBCXX__)
// A list of a million rows pays every byte of a row a million times: when a member is added here
// or in ListControlItemBase, look for room in what is there (the flag bytes, the padding).
static_assert(sizeof(ListControlItem) <= 104, "the issue list's row grew");
#endif

Guid modelOf(std::shared_ptr<IssueInstance> const& instance) {
  return instance && instance->category ? instance->category->modelGuid : Guid();
}

}  // namespace

ListControlItem::ListControlItem(std::shared_ptr<IssueInstance> const& instance,
                                 ObjectIdentifier const& object,
                                 std::set<ObjectIdentifier> const& relatedObjects)
    : m_objectIdentifier(object), m_singleInstance(instance) {
  if (!relatedObjects.empty()) {
    relatedObjectsMade() = relatedObjects;
  }
}

ListControlItem::ListControlItem(std::shared_ptr<IssueInstance> const& instance,
                                 ObjectIdentifier const& object, RelatedFromInstances tag)
    : ListControlItem(instance, object, tag, !instance || namesPlainObjects(*instance)) {}

ListControlItem::ListControlItem(std::shared_ptr<IssueInstance> const& instance,
                                 ObjectIdentifier const& object, RelatedFromInstances /*unused*/,
                                 bool instanceNamesPlainObjects)
    : m_objectIdentifier(object), m_singleInstance(instance) {
  flagSet(kRelatedFromInstances, true);
  if (instance && !instanceNamesPlainObjects) {
    relatedFromInstancesKeep();
  }
}

bool ListControlItem::namesPlainObjects(IssueInstance const& instance) {
  return std::none_of(instance.objects.begin(), instance.objects.end(),
                      [](ObjectIdentifier const& object) { return object.furtherGuid.has_value(); });
}

Guid ListControlItem::getModel() const {
  return m_rare && m_rare->keptModel ? *m_rare->keptModel : modelOf(m_singleInstance);
}

std::set<ObjectIdentifier>& ListControlItem::relatedObjectsMade() const {
  if (!m_rare) {
    m_rare = std::make_unique<Rare>();
  }
  if (!m_rare->relatedObjects) {
    m_rare->relatedObjects.emplace();
  }
  return *m_rare->relatedObjects;
}

void ListControlItem::relatedObjectsReset() const {
  if (m_rare) {
    m_rare->relatedObjects.reset();
    rareRelease();
  }
}

void ListControlItem::rareRelease() const {
  if (m_rare && !m_rare->relatedObjects && !m_rare->keptModel) {
    m_rare.reset();
  }
}

void ListControlItem::relatedFromInstancesMake() const {
  relatedObjectsReset();
  for (auto const& instance : storedInstances()) {
    for (auto const& object : instance->objects) {
      if (!(object == m_objectIdentifier)) {
        relatedObjectsMade().insert(object);
      }
    }
  }
  flagSet(kRelatedMade, true);
}

void ListControlItem::relatedFromInstancesKeep() {
  if (!flag(kRelatedFromInstances)) {
    return;
  }
  if (!flag(kRelatedMade)) {
    relatedFromInstancesMake();
  }
  flagSet(kRelatedFromInstances, false);
  flagSet(kRelatedMade, false);
}

void ListControlItem::append(ListControlItemInterface const& other) {
  if (!(other.objectIdentifier() == objectIdentifier())) {
    QOR_ASSERT_REPORT("iItemIndex out of sync.");
  }
  auto const* const otherItem = dynamic_cast<ListControlItem const*>(&other);
  // A row already holds all of its own instances and related objects.
  if (otherItem == nullptr || otherItem == this) {
    return;
  }
  // Rows whose related objects both come from their instances merge into one whose do too.
  if (!otherItem->flag(kRelatedFromInstances)) {
    relatedFromInstancesKeep();
  }
  IssueInstances const added = otherItem->storedInstances();
  if (flag(kRelatedFromInstances)) {
    flagSet(kRelatedMade, false);
    relatedObjectsReset();
  }
  if (!added.empty()) {
    // Repeats are dropped when the instances are next read.
    std::vector<std::shared_ptr<IssueInstance>>& instances = allInstances();
    instances.insert(instances.end(), added.begin(), added.end());
    flagSet(kUnsettled, true);
  }
  if (!flag(kRelatedFromInstances) && !otherItem->relatedObjectsGet().empty()) {
    for (auto const& related : otherItem->relatedObjectsGet()) {
      // The set compares by object Guid, so an object already listed is not added twice.
      if (!(related == m_objectIdentifier)) {
        relatedObjectsMade().insert(related);
      }
    }
  }
}

std::vector<std::shared_ptr<IssueInstance>>& ListControlItem::allInstances() {
  if (!m_issueInstances) {
    m_issueInstances = std::make_unique<std::vector<std::shared_ptr<IssueInstance>>>();
    // The single instance stays where it is as well: it is the row's first (see firstInstance).
    // Most rows that get a vector get one more instance: room for both at once.
    m_issueInstances->reserve(2);
    if (m_singleInstance) {
      m_issueInstances->push_back(m_singleInstance);
    }
    flagSet(kUnsettled, false);
  }
  return *m_issueInstances;
}

void ListControlItem::instanceAppend(std::shared_ptr<IssueInstance> const& instance) {
  if (instance) {
    instanceAppend(instance, namesPlainObjects(*instance));
  }
}

void ListControlItem::instanceAppend(std::shared_ptr<IssueInstance> const& instance,
                                     bool instanceNamesPlainObjects) {
  if (!instance) {
    return;
  }
  allInstances().push_back(instance);
  flagSet(kUnsettled, true);
  if (flag(kRelatedFromInstances) && instanceNamesPlainObjects) {
    flagSet(kRelatedMade, false);
    relatedObjectsReset();
    return;
  }
  // The set made from the earlier instances, then this one's objects in their order.
  relatedFromInstancesKeep();
  for (auto const& object : instance->objects) {
    if (!(object == m_objectIdentifier)) {
      relatedObjectsMade().insert(object);
    }
  }
}

// A row without instances counts as read, since all_of is true for an empty range.
bool ListControlItem::isRead() const {
  // Repeats do not change the answer, so there is nothing to settle.
  IssueInstances const instances = storedInstances();
  return std::all_of(instances.begin(), instances.end(),
                     [](std::shared_ptr<IssueInstance> const& instance) { return instance->read; });
}

std::uint64_t ListControlItem::numberOfUnread() const {
  // Settled first, unlike in isRead: an unread instance appended twice would otherwise count as 2.
  IssueInstances const instances = issueInstances();
  return static_cast<std::uint64_t>(
      std::count_if(instances.begin(), instances.end(),
                    [](std::shared_ptr<IssueInstance> const& instance) { return !instance->read; }));
}

std::set<ObjectIdentifier> const& ListControlItem::relatedObjectsGet() const {
  static std::set<ObjectIdentifier> const kNone;
  if (flag(kRelatedFromInstances) && !flag(kRelatedMade)) {
    relatedFromInstancesMake();
  }
  std::set<ObjectIdentifier> const* const related = relatedObjects();
  return related != nullptr ? *related : kNone;
}

void ListControlItem::rebuildCache(ListControlItemColumnsGetter const& columns,
                                   ObjectFunctionsInterface const& objectFunctions) {
  IssueInstances const instances = issueInstances();
  if (instances.empty()) {
    QOR_ASSERT_REPORT("Item doesn't contain any issues.");
    return;
  }
  // Nearly every row has one instance: its text needs no vector.
  if (instances.size() == 1) {
    // The view borrows the instance's string and the span borrows this local, so both are good
    // only during the call.
    std::string_view const text = instances.front()->text;
    rebuildTexts(columns, objectFunctions, std::span<std::string_view const>(&text, 1));
  } else {
    std::vector<std::string_view> searchTexts;
    searchTexts.reserve(instances.size());
    for (auto const& instance : instances) {
      searchTexts.emplace_back(instance->text);
    }
    rebuildTexts(columns, objectFunctions, searchTexts);
  }
  // The front is the instance at the lowest address, which need not be firstInstance().
  auto const& first = instances.front();
  if (first->category) {
    issueCategoryTypeSet(first->category->type);
  }
}

ListControlItem::IssueInstances ListControlItem::issueInstances() const {
  settleInstances();
  return storedInstances();
}

// The raw collection, possibly with an unsorted tail and repeats. Once the vector exists it alone
// counts, because it already includes the single instance.
ListControlItem::IssueInstances ListControlItem::storedInstances() const {
  if (m_issueInstances) {
    return *m_issueInstances;
  }
  return m_singleInstance ? IssueInstances(&m_singleInstance, 1) : IssueInstances();
}

void ListControlItem::forEachIssueInstance(
    std::function<void(std::shared_ptr<IssueInstance> const&)> const& function) const {
  // The loop walks a view into the row, so the callback must not append to this row or remove from
  // it.
  for (auto const& instance : issueInstances()) {
    function(instance);
  }
}

bool ListControlItem::holdsInstance(IssueInstance const* instance) const {
  IssueInstances const instances = issueInstances();
  return std::any_of(
      instances.begin(), instances.end(),
      [instance](std::shared_ptr<IssueInstance> const& held) { return held.get() == instance; });
}

bool ListControlItem::instancesOrderByStore(StoreOrder const& storeOrder) {
  settleInstances();
  if (!m_issueInstances || m_issueInstances->size() < 2 || !storeOrder) {
    return true;
  }
  auto& instances = *m_issueInstances;
  std::vector<std::pair<std::size_t, std::size_t>> orders;  // (store order, place in the row)
  orders.reserve(instances.size());
  for (std::size_t at = 0; at < instances.size(); ++at) {
    std::optional<std::size_t> const order = storeOrder(*instances[at]);
    if (!order) {
      return false;
    }
    orders.emplace_back(*order, at);
  }
  if (std::is_sorted(orders.begin(), orders.end())) {
    return true;
  }
  std::sort(orders.begin(), orders.end());
  std::vector<std::shared_ptr<IssueInstance>> sorted;
  sorted.reserve(instances.size());
  for (auto const& order : orders) {
    sorted.push_back(std::move(instances[order.second]));
  }
  instances = std::move(sorted);
  return true;
}

void ListControlItem::firstInstanceSet(std::shared_ptr<IssueInstance> const& instance) {
  if (!instance || instance == m_singleInstance || !holdsInstance(instance.get())) {
    return;
  }
  m_singleInstance = instance;
  if (m_rare) {
    m_rare->keptModel.reset();
    rareRelease();
  }
}

void ListControlItem::instancesRemove(std::function<bool(IssueInstance const*)> const& removed) {
  settleInstances();
  if (m_issueInstances) {
    std::erase_if(*m_issueInstances, [&removed](std::shared_ptr<IssueInstance> const& instance) {
      return removed(instance.get());
    });
  }
  if (m_singleInstance && removed(m_singleInstance.get())) {
    // The row keeps its model until it is given its new first instance (firstInstanceSet).
    Guid const model = getModel();
    m_singleInstance.reset();
    if (m_issueInstances && !m_issueInstances->empty()) {
      // The first instance went while others stay: the caller makes the row again instead.
      m_singleInstance = m_issueInstances->front();
    }
    if (modelOf(m_singleInstance) != model) {
      if (!m_rare) {
        m_rare = std::make_unique<Rare>();
      }
      m_rare->keptModel = model;
    }
  }
  // The related objects are those the remaining instances name besides the row's own, and the
  // row keeps them as its own set from now on.
  relatedFromInstancesMake();
  flagSet(kRelatedFromInstances, false);
  flagSet(kRelatedMade, false);
}

void ListControlItem::settleInstances() const {
  if (!m_issueInstances || !flag(kUnsettled)) {
    return;
  }
  auto& instances = *m_issueInstances;
  // A repeat goes, the first occurrence stays where it is: the instances keep the order they
  // joined the row in. A few instances are compared pairwise; more are found by a sort of their
  // addresses, which orders nothing but the look-up.
  constexpr std::size_t kComparedPairwise = 32;
  std::vector<bool> repeat(instances.size(), false);
  if (instances.size() <= kComparedPairwise) {
    for (std::size_t at = 1; at < instances.size(); ++at) {
      repeat[at] = std::any_of(instances.begin(), instances.begin() + static_cast<std::ptrdiff_t>(at),
                               [&](std::shared_ptr<IssueInstance> const& earlier) {
                                 return earlier.get() == instances[at].get();
                               });
    }
  } else {
    std::vector<std::pair<IssueInstance const*, std::size_t>> byAddress;
    byAddress.reserve(instances.size());
    for (std::size_t at = 0; at < instances.size(); ++at) {
      byAddress.emplace_back(instances[at].get(), at);
    }
    std::sort(byAddress.begin(), byAddress.end(), [](auto const& a, auto const& b) {
      return std::less<IssueInstance const*>{}(a.first, b.first) ||
             (a.first == b.first && a.second < b.second);
    });
    for (std::size_t at = 1; at < byAddress.size(); ++at) {
      if (byAddress[at].first == byAddress[at - 1].first) {
        repeat[byAddress[at].second] = true;
      }
    }
  }
  std::size_t kept = 0;
  for (std::size_t at = 0; at < instances.size(); ++at) {
    if (!repeat[at]) {
      if (kept != at) {
        instances[kept] = std::move(instances[at]);
      }
      ++kept;
    }
  }
  instances.resize(kept);
  if (instances.size() > kMostInstances) {
    throw std::length_error("Too many issues in one row.");
  }
  flagSet(kUnsettled, false);
}

}  // namespace qor::log::issue::ui
