/*
 * Keeps the on/off flags of the four filters and makes the filter tree and the tree control follow
 * them. A click flips a flag and broadcasts the change; then an issue filter adds the stored
 * issues of its type through a tree builder or deletes their nodes, while the collision-detection
 * filter clones the custom tree into the filter tree or removes the clone. Cloning works on three
 * shared members, m_nodesBeingProcessed, m_filterNodeFromCustomNode and m_customTreeBeingAdded,
 * which are valid for one addition and reset at its end. The collision-detection action has to be
 * registered before custom nodes are added.
 */
#include "QorIssueUi/UI/Log/Issue/Filters.h"

#include "QorIssueUi/Qor/Assert/AssertReport.h"
#include "QorIssueUi/UI/Log/Issue/CustomGroupNode.h"
#include "QorIssueUi/UI/Log/Issue/CustomTreeInterface.h"
#include "QorIssueUi/UI/Log/Issue/FilterButtons.h"
#include "QorIssueUi/UI/Log/Issue/InternalNode.h"
#include "QorIssueUi/UI/Log/Issue/IssueCounters.h"
#include "QorIssueUi/UI/Log/Issue/MessageNode.h"
#include "QorIssueUi/UI/Log/Issue/NodeDeleterIssueType.h"
#include "QorIssueUi/UI/Log/Issue/Tree/IssueTreeRoot.h"
#include "QorIssueUi/UI/Log/Issue/Tree/TreeBuilder.h"
#include "QorIssueUi/UI/Log/Issue/Tree/TreeController/TreeControllerOwnerInterface.h"
#include "QorIssueUi/UI/Log/Issue/Tree/TreeHelperFunctions.h"
#include "QorIssueUi/UI/Log/Issue/UserActionBroadcaster.h"

#include <stdexcept>
#include <utility>

namespace qor::log::issue::ui {

// Static, so one registration serves all Filters objects. While it is null, switching the
// collision-detection filter leaves the trees alone, and adding a custom tree at root level
// throws.
Guid Filters::s_guidActionCollisionDetection;

namespace {

// Unchecked cast. The flag accessors pass the result to at(), which throws std::out_of_range for a
// bad value; vSetupButtonClickedHandler passes just the four enumerators.
std::size_t indexOf(FilterType type) {
  return static_cast<std::size_t>(type);
}

}  // namespace

// The group provider is kept by address and asked again whenever a builder is made, so it must
// outlive this object. The click handlers are connected in the body, once m_buttons has been
// filled.
Filters::Filters(FiltersParams&& params)
    : m_pFilterTree(std::make_unique<IssueTreeRoot>()),
      m_owner(params.owner),
      m_treeController(params.treeController),
      m_buttons(std::move(params.buttons)),
      m_actionNames(std::move(params.actionNames)),
      m_pMessageTypeImages(std::move(params.messageTypeImages)),
      m_pMessageTexts(std::move(params.messageTexts)),
      m_pIssuesGroupProvider(&params.issuesGroupProvider) {
  vSetupButtonClickedHandler();
}

Filters::~Filters() = default;

// Returns the action registered before, which lets a caller put it back later.
Guid Filters::actionGuidCollisionDetectionRegister(Guid const& action) {
  return std::exchange(s_guidActionCollisionDetection, action);
}

// The same handler serves all the buttons and tells them apart by the event's sender. It captures
// `this`, so the connections are kept in a member and must not outlive the object. A filter
// without a button can still be switched through vActivate and vDeactivate.
void Filters::vSetupButtonClickedHandler() {
  for (FilterType const type :
       {FilterType::Error, FilterType::Warning, FilterType::Message, FilterType::CollisionDetection}) {
    std::shared_ptr<qor::ui::Window> const& button = m_buttons[indexOf(type)].pButton;
    if (button) {
      m_buttonConnections.emplace_back(button->clicked.append(
          [this](qor::Event<qor::ui::Window, void>& event) { vOnButtonClicked(event); }));
    }
  }
}

void Filters::vOnButtonClicked(qor::Event<qor::ui::Window, void>& event) {
  FilterType const type = FilterButtons::iFilterTypeFromButton(m_buttons, event.sender());
  if (boIsActive(type)) {
    vDeactivate(type);
  } else {
    vActivate(type);
  }
}

bool Filters::boIsActive(FilterType type) const {
  return m_filterStates.at(indexOf(type));
}

// The flag has to be set before vFilterTypeChanged runs: addIssue and the custom node checks read
// it and would drop everything they are given if it were still off. A filter that is already
// active is processed again, so callers that don't want this test boIsActive first.
void Filters::vActivate(FilterType type) {
  m_filterStates.at(indexOf(type)) = true;
  vFilterTypeChanged(type, true);
}

void Filters::vDeactivate(FilterType type) {
  m_filterStates.at(indexOf(type)) = false;
  vFilterTypeChanged(type, false);
}

// The broadcast goes out before the tree is touched, and m_filterStates already holds the new
// value at that point.
void Filters::vFilterTypeChanged(FilterType type, bool active) {
  UserActionBroadcaster::getInstance().vFilterChanged(static_cast<int>(type), active, m_filterStates);
  if (type == FilterType::CollisionDetection) {
    if (active) {
      addCustomTreeNodesToTreeControl();
    } else {
      removeCustomTreeNodesFromTreeControl();
    }
    return;
  }
  onIssueFilterChanged(type, active);
}

// Collision detection has no issue type and is handled by vFilterTypeChanged before it gets here;
// arriving with it is reported and changes nothing.
void Filters::onIssueFilterChanged(FilterType type, bool active) {
  Category::Type issueType{};
  switch (type) {
    case FilterType::Error:
      issueType = Category::Type::Error;
      break;
    case FilterType::Warning:
      issueType = Category::Type::Warning;
      break;
    case FilterType::Message:
      issueType = Category::Type::Message;
      break;
    case FilterType::CollisionDetection:
    default:
      QOR_ASSERT_REPORT("Filter type does not have a corresponding issue type.");
      return;
  }
  if (active) {
    // The storage is held weakly by the owner. If it is gone, the filter stays active but no
    // issues are added.
    std::shared_ptr<StorageInterface> const storage = m_owner.storage().lock();
    if (!storage) {
      return;
    }
    // Asking for the one type just switched on leaves out the issues of the other active filters,
    // which need no second pass through addIssue.
    IssueCollectCriteria criteria;
    criteria.types.insert(issueType);
    for (std::shared_ptr<IssueInstance> const& issue : storage->issuesCollect(criteria)) {
      addIssue(issue);
    }
  } else {
    // Needs no storage: the nodes are found in the tree by issue type, so switching a filter off
    // works even after the storage is gone.
    NodeDeleterIssueType(m_owner, m_treeController).remove(issueType);
  }
}

// The two enumerations are numbered differently, so a cast won't do: a message is issue type 0 but
// filter 2, an error is 1 but filter 0, a warning is 2 but filter 1. A value outside the three is
// reported and gives no filter, which callers must check for.
std::optional<FilterType> Filters::getFilterTypeFromIssueType(Category::Type type) {
  switch (type) {
    case Category::Type::Message:
      return FilterType::Message;
    case Category::Type::Error:
      return FilterType::Error;
    case Category::Type::Warning:
      return FilterType::Warning;
  }
  QOR_ASSERT_REPORT("Unknown issue type.");
  return std::nullopt;
}

// Yields a null Guid for an issue filter, and also for collision detection as long as no action is
// registered; callers test isNull() before using it.
Guid Filters::getActionFromFilterType(FilterType type) {
  if (type == FilterType::CollisionDetection) {
    return s_guidActionCollisionDetection;
  }
  QOR_ASSERT_REPORT("Filter type is not associated with an action.");
  return {};
}

std::unique_ptr<node::NodeRoot<node::NodeLeafInterface>> const& Filters::filterTree() const {
  return m_pFilterTree;
}

std::unique_ptr<node::NodeRoot<node::NodeLeafInterface>>& Filters::filterTree() {
  return m_pFilterTree;
}

// Takes the first child until none is left, since the remaining children move up after a removal.
// The tree control isn't told here, unlike in removeIssuesGroupNode, so it has to be brought in
// step separately.
void Filters::vFilterTreeClear() {
  while (m_pFilterTree->iChildCountGet() > 0) {
    m_pFilterTree->boChildRemove(*m_pFilterTree->pChildNodeFromInd(0));
  }
}

// Knows the registered action alone and throws std::invalid_argument for another one, so call it
// before changing any state.
bool Filters::doesActionPassActiveFilters(Guid const& action) const {
  if (action == s_guidActionCollisionDetection) {
    return boIsActive(FilterType::CollisionDetection);
  }
  throw std::invalid_argument("Unknown action.");
}

// True means that nothing is left to do, which includes issues that are skipped: a null one, one
// without a category, or one whose filter is off. False can come from the builder alone.
bool Filters::addIssue(std::shared_ptr<IssueInstance> const& issue) {
  if (!issue || !issue->category) {
    return true;
  }
  std::optional<FilterType> const type = getFilterTypeFromIssueType(issue->category->type);
  if (!type || !boIsActive(*type)) {
    return true;
  }
  // An issue of a category the tree already shows needs no builder (whose making copies the
  // group text and image function for every issue).
  if (auto const* const indexed = dynamic_cast<IssueTreeRoot const*>(m_pFilterTree.get());
      indexed != nullptr && !issue->objects.empty() &&
      indexed->keyIndex().knownMessageNode(*issue->category)) {
    return true;
  }
  // Reached for a category the tree doesn't show yet, and for an issue without objects even when
  // its category is known.
  std::unique_ptr<TreeBuilderInterface> const builder = getTreeBuilder(*m_pFilterTree);
  return builder->messageAddToTree(issue).boDone;
}

MessageTypeImages const& Filters::messageTypeImages() const {
  return *m_pMessageTypeImages;
}

node::NodeLeafInterface const* Filters::findCategoryNode(Category const& category) const {
  return TreeHelperFunctions::pMessageNodeOfCategoryFind(*m_pFilterTree, category);
}

// Without counters the three issue filters show zeros, for example "0 Errors". With 12 errors, 3
// of them unread, the error button gets "3/12 Errors". The collision-detection button has no
// counts and keeps its text.
void Filters::vButtonMessageCountsUpdate() {
  IssueTypeCounter const* const counter =
      m_owner.messageCounters() != nullptr ? &m_owner.messageCounters()->issueTypeCounter() : nullptr;
  auto const update = [&](FilterType filter, Category::Type type) {
    IssueTypeCountElement const counts =
        counter != nullptr ? counter->countOf(type) : IssueTypeCountElement{};
    vButtonTextSet(filter, counts.m_total, counts.m_unread);
  };
  update(FilterType::Error, Category::Type::Error);
  update(FilterType::Warning, Category::Type::Warning);
  update(FilterType::Message, Category::Type::Message);
}

void Filters::vButtonTextSet(FilterType type, std::uint32_t total, std::uint32_t unread) {
  // FilterButtons::indexOf throws for a value outside the four; operator[] on the array would not
  // check it.
  FilterButton const& button = m_buttons[FilterButtons::indexOf(type)];
  if (button.pButton) {
    button.pButton->setText(FilterButtons::buttonText(total, unread, button.label));
  }
}

// Looks at the direct children of the root; a group node further down is not found.
bool Filters::doesIssuesGroupNodeExist() const {
  for (node::NodeInterface* const child : m_pFilterTree->childNodesGet()) {
    auto const* const internal = dynamic_cast<InternalNode const*>(child);
    if (internal != nullptr && internal->m_type == InternalNodeType::Group) {
      return true;
    }
  }
  return false;
}

void Filters::removeIssuesGroupNode() {
  for (node::NodeInterface* const child : m_pFilterTree->childNodesGet()) {
    auto const* const internal = dynamic_cast<InternalNode const*>(child);
    if (internal == nullptr || internal->m_type != InternalNodeType::Group) {
      continue;
    }
    // The control is told first, while the child still exists; boChildRemove takes it out of the
    // tree that owns it. The loop must end after that, because the children it runs over have
    // changed.
    if (std::shared_ptr<qor::ui::TreeControl> const treeControl = m_owner.treeControl()) {
      treeControl->deleteNode(*child);
    }
    m_pFilterTree->boChildRemove(*child);
    return;
  }
}

// Adds to the criteria and takes nothing away: types the caller has put in stay, and with the
// three issue filters off the set is left as it was.
void Filters::updateCriteriaFromFilter(IssueCollectCriteria& criteria) const {
  if (boIsActive(FilterType::Error)) {
    criteria.types.insert(Category::Type::Error);
  }
  if (boIsActive(FilterType::Warning)) {
    criteria.types.insert(Category::Type::Warning);
  }
  if (boIsActive(FilterType::Message)) {
    criteria.types.insert(Category::Type::Message);
  }
}

// An active filter is left alone, since activating it again would collect its issues from the
// storage once more. The button texts are refreshed only when a filter was really switched on.
void Filters::ensureFilterForIssueIsActive(Category::Type const& type) {
  std::optional<FilterType> const filter = getFilterTypeFromIssueType(type);
  if (filter && !boIsActive(*filter)) {
    vActivate(*filter);
    vButtonMessageCountsUpdate();
  }
}

// The builder borrows the owner, `root`, the action names and the images by address, so it must
// not outlive them or this object. addIssue makes one, uses it and drops it within the same call.
// Without images, the builder gets an empty function, not one that would dereference null.
std::unique_ptr<TreeBuilderInterface> Filters::getTreeBuilder(node::NodeRoot<node::NodeLeafInterface>& root) {
  MessageTypeImages const* const images = m_pMessageTypeImages.get();
  std::function<Guid(Category::Type)> imageIdFromType;
  if (images != nullptr) {
    imageIdFromType = [images](Category::Type type) { return images->imageIdFromType(type); };
  }
  return std::make_unique<TreeBuilder>(&m_owner, &root, &m_actionNames, &m_owner.hostInterface(),
                                       std::move(imageIdFromType), m_pIssuesGroupProvider->issuesGroupText(),
                                       m_pIssuesGroupProvider->issuesGroupImageId(), m_pMessageTexts);
}

// --- custom tree mirroring ----------------------------------------------------------------------

namespace {

// Tells branches from leaves by content, not by class: a node that could have children but has
// none counts as a leaf.
bool hasChildren(node::NodeInterface const& node) {
  auto const* const parent = dynamic_cast<node::NodeParentInterface const*>(&node);
  return parent != nullptr && parent->iChildCountGet() > 0;
}

}  // namespace

// The check for a custom tree's top node. A missing registration is an error here, because a null
// action would make the comparison below meaningless. An action other than the registered one
// passes this test.
bool Filters::boCustomNodeActionTypePassesActiveFilters(Guid const& action) const {
  if (s_guidActionCollisionDetection.isNull()) {
    throw std::logic_error("s_guidActionCollisionDetection has not been set.");
  }
  return action != s_guidActionCollisionDetection || boIsActive(FilterType::CollisionDetection);
}

bool Filters::doesCustomNodePassActiveFilters(node::NodeInterface const& node) const {
  auto const* const custom = dynamic_cast<CustomBaseNode const*>(&node);
  if (custom == nullptr) {
    QOR_ASSERT_REPORT("Should only be called for custom nodes.");
    return false;
  }
  return doesActionPassActiveFilters(custom->m_actionGuid);
}

// Filters message nodes by their category's type; nodes of another class pass. With errors and
// warnings on and messages off, an error node passes and a message-type node doesn't. The shortcut
// for three active filters comes before the category test, so a node without a category is
// reported only when at least one of them is off.
bool Filters::boDoesNodePassActiveFilters(node::NodeInterface const& node) const {
  auto const* const message = dynamic_cast<MessageNode const*>(&node);
  if (message == nullptr) {
    return true;
  }
  if (boIsActive(FilterType::Error) && boIsActive(FilterType::Warning) && boIsActive(FilterType::Message)) {
    return true;
  }
  if (!message->m_pCategory) {
    QOR_ASSERT_REPORT("Message node doesn't contain a message object.");
    return true;
  }
  switch (message->m_pCategory->type) {
    case Category::Type::Message:
      return boIsActive(FilterType::Message);
    case Category::Type::Error:
      return boIsActive(FilterType::Error);
    case Category::Type::Warning:
      return boIsActive(FilterType::Warning);
  }
  QOR_ASSERT_REPORT("Unhandled message type.");
  return true;
}

// Passing the filter tree itself as the parent tells vOnCustomTreeNodeAdded that there is no group
// above the node.
void Filters::vOnCustomTreeAddedAtRootLevel(node::NodeLeafInterface const& node) {
  auto const* const custom = dynamic_cast<CustomBaseNode const*>(&node);
  if (custom == nullptr) {
    QOR_ASSERT_REPORT("Custom nodes must inherit from CustomBaseNode.");
    return;
  }
  if (!boCustomNodeActionTypePassesActiveFilters(custom->m_actionGuid)) {
    return;
  }
  vOnCustomTreeNodeAdded(*m_pFilterTree, node);
}

// `node` belongs to the custom tree; so does `parent`, unless it is the filter tree itself. A
// parent from the custom tree must have its copy in the filter tree already, and it becomes the
// start of the path that the new copies hang from. A node without children needs such a parent,
// since vAddLeafNodeToFilterTree reports an empty path.
void Filters::vOnCustomTreeNodeAdded(node::NodeRoot<node::NodeLeafInterface> const& parent,
                                     node::NodeLeafInterface const& node) {
  // Both checks may throw; they run before anything changes.
  if (!doesCustomNodePassActiveFilters(node)) {
    return;
  }
  // While this is set, vNodeAdd leaves the tree control alone, and vShowCopiesInTreeControl shows
  // the finished branch in one go.
  m_customTreeBeingAdded = true;
  bool const belowRoot = &parent != m_pFilterTree.get();
  if (belowRoot) {
    vEnsureThatGroupNodeExistsInMapForBranchBeingProcessed(parent);
    m_nodesBeingProcessed.push_back(&parent);
  }
  if (!hasChildren(node)) {
    vAddLeafNodeToFilterTree(node);
  } else {
    vFilterSubTree(node);
  }
  if (belowRoot) {
    m_nodesBeingProcessed.clear();
  }
  vShowCopiesInTreeControl(node);
  // The keys are addresses of custom tree nodes and hold for this addition only. The next one
  // finds the parent's copy again by its Guid.
  m_filterNodeFromCustomNode.clear();
  m_customTreeBeingAdded = false;
}

// Originals and copies are matched by Guid, as a clone is a different object. First the copy of
// the node's parent is looked up, then the node's own copy below it.
void Filters::vShowCopiesInTreeControl(node::NodeLeafInterface const& node) {
  node::NodeParentInterface const* const parent = node.pParentGet();
  if (parent == nullptr) {
    QOR_ASSERT_REPORT("Node must have a parent.");
    return;
  }
  node::NodeRoot<node::NodeLeafInterface>* copyParent = m_pFilterTree.get();
  auto const* const parentLeaf = dynamic_cast<node::NodeLeafInterface const*>(parent);
  // A parent that has no parent itself is the root of the custom tree. It is not cloned; the
  // filter tree's root takes its place.
  if (parentLeaf != nullptr && parentLeaf->pParentGet() != nullptr) {
    auto const* const parentBase = dynamic_cast<BaseNode const*>(parent);
    copyParent =
        parentBase == nullptr
            ? nullptr
            : TreeHelperFunctions::pChildNodeOfTypeFindFromGuid<node::NodeRoot<node::NodeLeafInterface>>(
                  *m_pFilterTree, parentBase->m_guid, true);
    if (copyParent == nullptr) {
      QOR_ASSERT_REPORT("Parent node should already have been added to filter tree.");
      return;
    }
  }
  auto const* const nodeBase = dynamic_cast<BaseNode const*>(&node);
  node::NodeLeafInterface* const copy =
      nodeBase == nullptr ? nullptr
                          : TreeHelperFunctions::pChildNodeFindFromGuid(*copyParent, nodeBase->m_guid, true);
  auto const* const copyBase = dynamic_cast<BaseNode const*>(copy);
  if (copyBase == nullptr) {
    QOR_ASSERT_REPORT("Node should already have been added to filter tree.");
    return;
  }
  std::shared_ptr<qor::ui::TreeControl> const treeControl = m_owner.treeControl();
  for (node::NodeInterface* const child : copyParent->childNodesGet()) {
    auto const* const childBase = dynamic_cast<BaseNode const*>(child);
    if (childBase == nullptr || childBase->m_guid != copyBase->m_guid) {
      continue;
    }
    if (treeControl) {
      treeControl->addNode(*copyParent, *child);
      // addNode announces the top copy alone. The copies below it were added without telling the
      // control, so the branch is rebuilt to show them.
      if (dynamic_cast<node::NodeParentInterface const*>(child) != nullptr) {
        treeControl->rebuildBranch(*child, true);
      }
      treeControl->invalidate(false, true);
    }
    return;
  }
}

// Enters the existing copy of `parent` in the map. Without this entry,
// pBranchBeingProcessedAddToFilterTree would take the group for a new one and clone it again under
// the filter tree's root.
void Filters::vEnsureThatGroupNodeExistsInMapForBranchBeingProcessed(
    node::NodeRoot<node::NodeLeafInterface> const& parent) {
  if (m_filterNodeFromCustomNode.contains(&parent)) {
    return;
  }
  auto const* const base = dynamic_cast<BaseNode const*>(&parent);
  if (base == nullptr) {
    QOR_ASSERT_REPORT("Group node should be castable to BaseNode type.");
    return;
  }
  auto* const copy =
      TreeHelperFunctions::pChildNodeOfTypeFindFromGuid<node::NodeRoot<node::NodeLeafInterface>>(
          *m_pFilterTree, base->m_guid, false);
  if (copy == nullptr) {
    QOR_ASSERT_REPORT("Group node should have been added to filter tree.");
    return;
  }
  m_filterNodeFromCustomNode[&parent] = copy;
}

// Walks the branch depth first with the path from the top in m_nodesBeingProcessed, and copies a
// path when it reaches a node to keep, so a branch where nothing passes leaves no empty copies.
// Take group G with childless errors A and C and warning B, warnings being off: A clones G and A,
// B is skipped, and C finds G in the map and clones just itself.
void Filters::vFilterSubTree(node::NodeLeafInterface const& node) {
  auto const* const branch = dynamic_cast<node::NodeRoot<node::NodeLeafInterface> const*>(&node);
  if (branch == nullptr) {
    return;
  }
  m_nodesBeingProcessed.push_back(branch);
  std::size_t const count = branch->iChildCountGet();
  for (std::size_t i = 0; i < count; ++i) {
    node::NodeInterface* const child = branch->pChildNodeFromInd(i);
    bool descend = true;
    if (m_customTreeBeingAdded) {
      if (auto const* const custom = dynamic_cast<CustomBaseNode const*>(child)) {
        // A custom node can decline to have its children filtered. It is then tested and cloned as
        // a unit, like a node without children, and the walk doesn't enter it.
        descend = custom->boFilterChildNodes();
      }
    }
    auto const* const childLeaf = dynamic_cast<node::NodeLeafInterface const*>(child);
    if (descend && childLeaf != nullptr && hasChildren(*child)) {
      vFilterSubTree(*childLeaf);
      continue;
    }
    if (!boDoesNodePassActiveFilters(*child)) {
      continue;
    }
    auto const* const childBranch = dynamic_cast<node::NodeRoot<node::NodeLeafInterface> const*>(child);
    if (childBranch == nullptr) {
      continue;
    }
    // The child is on the path just for this call; popping it again makes the next sibling hang
    // from the same parent.
    m_nodesBeingProcessed.push_back(childBranch);
    pBranchBeingProcessedAddToFilterTree();
    m_nodesBeingProcessed.pop_back();
  }
  m_nodesBeingProcessed.pop_back();
}

// Follows the path from the outermost node inwards, reusing the copies found in the map and
// cloning the rest, and returns the copy of the innermost node. Order matters, as each copy is the
// parent of the next. Null means that a copy could not be made; the copies above it stay.
node::NodeRoot<node::NodeLeafInterface>* Filters::pBranchBeingProcessedAddToFilterTree() {
  node::NodeRoot<node::NodeLeafInterface>* current = m_pFilterTree.get();
  for (node::NodeRoot<node::NodeLeafInterface> const* const node : m_nodesBeingProcessed) {
    auto const found = m_filterNodeFromCustomNode.find(node);
    current = found != m_filterNodeFromCustomNode.end() ? found->second
                                                        : pAddInternalNodeToFilterTree(*current, *node);
    if (current == nullptr) {
      return nullptr;
    }
  }
  return current;
}

node::NodeRoot<node::NodeLeafInterface>* Filters::pAddInternalNodeToFilterTree(
    node::NodeRoot<node::NodeLeafInterface>& copyParent,
    node::NodeRoot<node::NodeLeafInterface> const& node) {
  auto const* const base = dynamic_cast<BaseNode const*>(&node);
  if (base == nullptr) {
    QOR_ASSERT_REPORT("All nodes must inherit from BaseNode.");
    return nullptr;
  }
  std::unique_ptr<node::NodeRoot<node::NodeLeafInterface>> copy = base->clone();
  // Taken before the move, as `copy` is empty afterwards. The parent then owns the clone, and the
  // pointer is used only if vNodeAdd succeeded.
  node::NodeRoot<node::NodeLeafInterface>* const added = copy.get();
  if (!vNodeAdd(copyParent, std::move(copy))) {
    return nullptr;
  }
  // Recorded after the clone is in the tree, so the map holds no address of a clone that was
  // turned down and destroyed.
  m_filterNodeFromCustomNode[&node] = added;
  return added;
}

// Hangs the clone from the copy of the last node on the path. The leaf itself gets no map entry,
// as nothing is added below it during this addition.
void Filters::vAddLeafNodeToFilterTree(node::NodeLeafInterface const& node) {
  if (m_nodesBeingProcessed.empty()) {
    QOR_ASSERT_REPORT("m_nodesBeingProcessed must not be empty here.");
    return;
  }
  node::NodeRoot<node::NodeLeafInterface>* const copyParent = pBranchBeingProcessedAddToFilterTree();
  if (copyParent == nullptr || pFilterTreeNodeFromOriginalNodeGet(*m_nodesBeingProcessed.back()) == nullptr) {
    return;
  }
  if (auto const* const base = dynamic_cast<BaseNode const*>(&node)) {
    vNodeAdd(*copyParent, base->clone());
  }
}

// Finds copies made or looked up during the current addition; a miss is reported, so use it after
// the branch has been added.
node::NodeRoot<node::NodeLeafInterface>* Filters::pFilterTreeNodeFromOriginalNodeGet(
    node::NodeRoot<node::NodeLeafInterface> const& node) const {
  auto const found = m_filterNodeFromCustomNode.find(&node);
  if (found == m_filterNodeFromCustomNode.end()) {
    QOR_ASSERT_REPORT("Corresponding filter tree node hasn't been created.");
    return nullptr;
  }
  return found->second;
}

bool Filters::vNodeAdd(node::NodeRoot<node::NodeLeafInterface>& parent,
                       std::unique_ptr<node::NodeRoot<node::NodeLeafInterface>> copy) {
  // Checked before ownership passes on, because clone() returns a NodeRoot while the children are
  // stored as leaf nodes. When this fails, `copy` is destroyed on return and the tree is
  // unchanged.
  if (dynamic_cast<node::NodeLeafInterface*>(copy.get()) == nullptr) {
    QOR_ASSERT_REPORT("Node to be added is not a leaf node.");
    return false;
  }
  auto* const added = parent.addChild<node::NodeLeafInterface>(std::move(copy));
  if (added == nullptr) {
    return false;
  }
  // Issue-tree classes inside custom trees are found by the tree builder's and the deleter's
  // keyed look-ups, so they are registered in the filter tree's key index like the builder's own.
  if (auto const* const indexed = dynamic_cast<IssueTreeRoot const*>(m_pFilterTree.get())) {
    if (auto* const internal = dynamic_cast<InternalNode*>(added)) {
      indexed->keyIndex().add(*internal, *added, nodeKeyKindOf(internal->m_type), internal->m_key);
    } else if (auto* const message = dynamic_cast<MessageNode*>(added);
               message != nullptr && message->m_pCategory) {
      indexed->keyIndex().add(*message, *added, NodeKeyKind::Message, message->m_pCategory->messageGuid);
    }
  }
  if (!m_customTreeBeingAdded) {
    if (std::shared_ptr<qor::ui::TreeControl> const treeControl = m_owner.treeControl()) {
      treeControl->addNode(parent, *added);
    }
  }
  return true;
}

// The filter's flag must be on already, since the children go through the same checks as a custom
// tree that arrives while the filter is active. An empty or absent tree is fine: its nodes can be
// passed to vOnCustomTreeAddedAtRootLevel later.
void Filters::addCustomTreeNodesToTreeControl() {
  Guid const action = getActionFromFilterType(FilterType::CollisionDetection);
  if (action.isNull()) {
    return;
  }
  node::NodeRoot<node::NodeLeafInterface>* const root =
      m_owner.getCustomTreeHandlerForAction(action).getTree();
  if (root == nullptr || root->iChildCountGet() == 0) {
    return;
  }
  if (root->iChildCountGet() > 1) {
    // More than one group is reported but not refused; the loop below offers them all.
    QOR_ASSERT_REPORT("A custom tree should only contain one group node.");
  }
  for (node::NodeInterface* const child : root->childNodesGet()) {
    if (auto const* const leaf = dynamic_cast<node::NodeLeafInterface const*>(child)) {
      vOnCustomTreeAddedAtRootLevel(*leaf);
    }
  }
}

// Removes the clone and leaves the handler's custom tree as it is, so switching the filter on
// again can clone it afresh. The group is recognised by its action, and the first match ends the
// search.
void Filters::removeCustomTreeNodesFromTreeControl() {
  Guid const action = getActionFromFilterType(FilterType::CollisionDetection);
  if (action.isNull()) {
    return;
  }
  for (node::NodeInterface* const child : m_pFilterTree->childNodesGet()) {
    auto const* const group = dynamic_cast<CustomGroupNode const*>(child);
    if (group == nullptr || group->m_actionGuid != action) {
      continue;
    }
    if (std::shared_ptr<qor::ui::TreeControl> const treeControl = m_owner.treeControl()) {
      treeControl->deleteNode(*child);
    }
    m_pFilterTree->boChildRemove(*child);
    return;
  }
}

}  // namespace qor::log::issue::ui
