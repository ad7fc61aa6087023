#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlMessageNodes.h"

#include "QorIssueUi/Qor/Assert/AssertReport.h"
#include "QorIssueUi/Qor/Plugin/AbstractPluginAdministrator.h"
#include "QorIssueUi/Resource/Image/ImageAttributes.h"
#include "QorIssueUi/UI/Log/Issue/ExtraInfoListBox/ExtraInfoListBoxInterface.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlItem.h"
#include "QorIssueUi/UI/Log/Issue/MessageTypeImages.h"
#include "QorIssueUi/UI/Log/Issue/UserActionBroadcaster.h"

#include <algorithm>

#include <array>
#include <stdexcept>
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
  for (auto const& issue : issues) {
    if (!issue || issue->objects.empty()) {
      continue;
    }
    // Every row of this issue lists the issue's other objects; build the set once and take each
    // row's own object out of a copy.
    std::set<ObjectIdentifier> const allObjects(issue->objects.begin(), issue->objects.end());
    for (auto const& object : issue->objects) {
      std::set<ObjectIdentifier> related = allObjects;
      related.erase(object);
      content().vItemAdd(std::make_unique<ListControlItem>(issue, object, related));
    }
  }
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
  ObjectFunctionsInterface& host = owner().hostInterface();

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
        owner().hostInterface().vFirstObjectsCommand(selectionPairs());
      }
      break;
    case kMenuIdSecondObjectsCommand:
      actions.vIssueListActionPerformed(5);
      if (!selectedItemsGet().empty()) {
        owner().hostInterface().vSecondObjectsCommand(selectionPairs());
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
  ObjectFunctionsInterface& host = owner().hostInterface();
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
  m_bcfPlugin->createTopic(getTitleForNewBcfTopic(row), getDescriptionForNewBcfTopic(row));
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
    box->vEntriesAdd(row->issueInstances());
  }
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
