/*
 * Drives a tree control that shows the node tree owned by the filters: it answers the control's
 * questions about text, boldness, colour and image, and passes selections and menu choices to the
 * owner or to the custom tree handler of the node's action. Because the control only displays
 * those nodes, they leave the control before they leave the tree. Custom nodes exist as an
 * original in the handler's tree and a copy in the filter tree, and deletions and read-state
 * changes are carried to both. Selection handling is held back while a deletion bracket is open
 * and replayed once at its end.
 */
#include "QorIssueUi/UI/Log/Issue/Tree/TreeController/TreeController.h"

#include "QorIssueUi/Application/Log/Issue/RemoveIssues.h"
#include "QorIssueUi/Qor/Assert/AssertReport.h"
#include "QorIssueUi/UI/Log/Issue/CustomBaseNode.h"
#include "QorIssueUi/UI/Log/Issue/CustomGroupNode.h"
#include "QorIssueUi/UI/Log/Issue/CustomTreeInterface.h"
#include "QorIssueUi/UI/Log/Issue/FiltersInterface.h"
#include "QorIssueUi/UI/Log/Issue/InternalNode.h"
#include "QorIssueUi/UI/Log/Issue/IssueCounters.h"
#include "QorIssueUi/UI/Log/Issue/MessageNode.h"
#include "QorIssueUi/UI/Log/Issue/MessageTypeImages.h"
#include "QorIssueUi/UI/Log/Issue/NodeDeleterIssue.h"
#include "QorIssueUi/UI/Log/Issue/ReportItemCategories.h"
#include "QorIssueUi/UI/Log/Issue/Tree/TreeController/TreeControllerOwnerInterface.h"
#include "QorIssueUi/UI/Log/Issue/Tree/TreeHelperFunctions.h"
#include "QorIssueUi/UI/Log/Issue/UserActionBroadcaster.h"

#include <optional>
#include <stdexcept>
#include <utility>

namespace qor::log::issue::ui {

namespace {

// Highlight of nodes related to the selected list rows.
constexpr qor::attr::Colour kRelatedNodeColour{0x3333FFFFU};

}  // namespace

// The factory receives this object while it is still being constructed, so it can rely on m_params
// but not on m_filters. Without a factory the controller still comes up, but each later call of
// filters() throws.
TreeController::TreeController(TreeControllerParams&& params) : m_params(std::move(params)) {
  if (m_params.filtersFactory) {
    m_filters =
        m_params.filtersFactory(FiltersFactoryArguments{m_params.owner, *this, m_params.textProvider});
  } else {
    QOR_ASSERT_REPORT("Function for creating filters not provided.");
  }
  setUpTreeControlHandlers();
}

// The connections go first, so that emptying the control cannot call handlers of an object being
// destroyed. The root is compared before anything is touched: a control that meanwhile shows
// another tree is left as it is.
TreeController::~TreeController() {
  m_treeControlConnections.clear();
  // The control shares the panel's lifetime, not ours: leave it showing nothing of the filter
  // tree that dies with the filters.
  if (m_params.treeControl && m_filters &&
      m_params.treeControl->rootNode() == m_filters->filterTree().get()) {
    // Nodes can be deleted only while the control exists, but the root pointer is cleared in
    // either case, since it would otherwise outlive the filter tree.
    if (m_params.treeControl->exists()) {
      m_params.treeControl->deleteAllNodes();
    }
    m_params.treeControl->rootNodeSet(nullptr);
  }
}

// Handlers capture this, so their connections are kept in m_treeControlConnections, which the
// destructor clears before doing anything else. A missing control is accepted here, whereas
// methods such as initialize() dereference it unchecked.
void TreeController::setUpTreeControlHandlers() {
  std::shared_ptr<qor::ui::TreeControl> const& tree = m_params.treeControl;
  if (!tree) {
    return;
  }
  auto& connections = m_treeControlConnections;
  connections.emplace_back(
      tree->contextMenu.append([this](auto&, node::NodeInterface const& node, qor::ui::PopupMenu& menu) {
        onTreeControlContextMenu(node, menu);
      }));
  connections.emplace_back(
      tree->contextMenuItemSelected.append([this](auto&, node::NodeInterface& node, int item) {
        onTreeControlContextMenuItemSelected(node, item);
      }));
  connections.emplace_back(tree->nodeText.append(
      [this](auto&, node::NodeInterface const& node) { return onTreeControlNodeText(node); }));
  connections.emplace_back(tree->nodeSelected.append(
      [this](WindowEvent& event, node::NodeInterface& node) { onTreeControlNodeSelected(event, node); }));
  connections.emplace_back(tree->nodeDeselected.append(
      [this](auto&, node::NodeInterface& node) { onTreeControlNodeDeselected(node); }));
  connections.emplace_back(tree->nodeBold.append(
      [this](auto&, node::NodeInterface const& node) { return onTreeControlNodeBold(node); }));
  connections.emplace_back(tree->nodeColour.append(
      [this](auto&, node::NodeInterface const& node) { return onTreeControlNodeColour(node); }));
  // Unlike the events above, this is a single function that is set, not appended. A node that is
  // not a BaseNode gets a default Guid as its image.
  tree->nodeImageFunctionSet([this](node::NodeInterface const& node) {
    BaseNode const* const base = m_baseNodeOf(node);
    return base != nullptr ? base->m_imageId : Guid{};
  });
}

// Needs both a tree control and filters: the first is dereferenced unchecked, the second throws
// when absent. The root has to be set before buildFromRoot, which builds from it.
void TreeController::initialize() {
  qor::ui::TreeControl& tree = *m_params.treeControl;
  tree.addStyleFlags(1);
  tree.rootNodeSet(filters().filterTree().get());
  tree.buildFromRoot();
}

// Returns null when there are no filters instead of throwing as filters() does, so callers have to
// check the result.
MessageTypeImages const* TreeController::messageTypeImages() const {
  return m_filters ? &m_filters->messageTypeImages() : nullptr;
}

std::unique_ptr<TreeBuilderInterface> TreeController::getTreeBuilder(
    node::NodeRoot<node::NodeLeafInterface>& root) {
  return filters().getTreeBuilder(root);
}

TreeControllerOwnerInterface& TreeController::owner() {
  return m_params.owner;
}

// Throws instead of returning null, which is why callers here use the result without a check. The
// reference stays owned by m_filters.
FiltersInterface const& TreeController::filters() const {
  if (!m_filters) {
    QOR_ASSERT_REPORT("Filters should never be nullptr.");
    throw std::logic_error("Filters should never be nullptr.");
  }
  return *m_filters;
}

FiltersInterface& TreeController::filters() {
  if (!m_filters) {
    QOR_ASSERT_REPORT("Filters should never be nullptr.");
    throw std::logic_error("Filters should never be nullptr.");
  }
  return *m_filters;
}

// --- what the tree control asks ------------------------------------------------------------

IssueCollectCriteria TreeController::criteriaOfNode(BaseNode const& node) const {
  IssueCollectCriteria criteria;
  node.updateCriteria(criteria);
  filters().updateCriteriaFromFilter(criteria);
  return criteria;
}

// Gives a number that changes whenever a stored unread count could have become outdated: another
// storage, another counters object, a new change count or a different set of active types. 0 means
// that counts cannot be cached now, because there are no counters or the storage is gone.
std::uint64_t TreeController::unreadCountStamp() const {
  IssueCounters const* const counters = m_params.owner.messageCounters();
  std::weak_ptr<StorageInterface> const& storage = m_params.owner.storage();
  if (counters == nullptr || storage.expired()) {
    return 0;
  }
  // Neither pointer ordering before the other means that both share one control block. This needs
  // no lock, and because m_stampedStorage keeps the old control block alive, a new storage cannot
  // be mistaken for the old one through a reused address.
  bool const sameStorage = !storage.owner_before(m_stampedStorage) && !m_stampedStorage.owner_before(storage);
  // A change count is meaningful only within one counters object. If the old one stood at 7 and
  // its replacement also reaches 7, only the raised epoch keeps the stamps apart.
  if (!sameStorage || counters != m_stampedCounters) {
    m_stampedStorage = storage;
    m_stampedCounters = counters;
    ++m_stampEpoch;
  }
  FiltersInterface const& filters = this->filters();
  // One bit per type, so the three fit below the change count, which is shifted by 3. With epoch
  // 1, change count 5 and Error and Message active, types is 5 and the stamp is 2^40 + 40 + 5 + 1.
  // The final 1 keeps a real stamp from being 0.
  std::uint64_t const types = (filters.boIsActive(FilterType::Error) ? 1U : 0U) |
                              (filters.boIsActive(FilterType::Warning) ? 2U : 0U) |
                              (filters.boIsActive(FilterType::Message) ? 4U : 0U);
  // Unique for every (epoch, change count, types) a session reaches: 24 bits of epoch and 37 of
  // change count are far beyond it.
  return ((m_stampEpoch << 40U) ^ (counters->changeCount() << 3U) ^ types) + 1U;
}

// Text and boldness are asked for separately for the same node, and unread navigation asks again,
// so the store's answer is kept in the node together with its stamp. Nodes that count for
// themselves skip the cache, as their counter is always at hand.
std::uint64_t TreeController::unreadCountOfNode(BaseNode const& node) const {
  if (node.countsUnreadItself()) {
    return node.m_pUnreadCounter->m_unreadCount;
  }
  std::uint64_t const stamp = unreadCountStamp();
  // Stamp 0 is never a hit, even though the lines below may have saved a count under it, so
  // without a valid stamp each call asks the store afresh.
  if (stamp != 0 && node.m_cachedUnread.stamp == stamp) {
    return node.m_cachedUnread.unread;
  }
  std::uint64_t const unread = unreadCountOfNodeFromStore(node);
  node.m_cachedUnread = {stamp, unread};
  return unread;
}

// Repeats the check for self-counting nodes so that it also gives the right number when called
// directly, without the cache in front.
std::uint64_t TreeController::unreadCountOfNodeFromStore(BaseNode const& node) const {
  if (node.countsUnreadItself()) {
    return node.m_pUnreadCounter->m_unreadCount;
  }
  // The lock keeps the storage alive for the length of the query. A storage that has already gone
  // counts as nothing unread.
  std::shared_ptr<StorageInterface> const storage = m_params.owner.storage().lock();
  if (!storage) {
    return 0;
  }
  return storage->unreadIssuesCount(criteriaOfNode(node));
}

// Appends the unread count only when there is one: text "Disk" with 3 unread gives "Disk [3]", and
// with 0 just "Disk". A node that is not a BaseNode gets an empty text without a report.
std::string TreeController::onTreeControlNodeText(node::NodeInterface const& node) const {
  auto const* const base = m_baseNodeOf(node);
  if (base == nullptr) {
    return {};
  }
  std::uint64_t const unread = unreadCountOfNode(*base);
  if (unread == 0) {
    return base->m_text;
  }
  return base->m_text + " [" + std::to_string(unread) + "]";
}

bool TreeController::onTreeControlNodeBold(node::NodeInterface const& node) const {
  auto const* const base = m_baseNodeOf(node);
  if (base == nullptr) {
    QOR_ASSERT_REPORT("All nodes must derive from BaseNode.");
    return true;
  }
  return unreadCountOfNode(*base) != 0;
}

// Looks the node up by address in the set filled by
// updateTreeControlRelationsAccordingToReportItems. An empty optional means that this handler asks
// for no colour.
std::optional<qor::attr::Colour> TreeController::onTreeControlNodeColour(
    node::NodeInterface const& node) const {
  auto const* const base = m_baseNodeOf(node);
  if (base != nullptr && m_nodesRelatedToReportItems.contains(base)) {
    return kRelatedNodeColour;
  }
  return std::nullopt;
}

// --- selection -------------------------------------------------------------------------------

void TreeController::onTreeControlNodeSelected(WindowEvent& /*event*/, node::NodeInterface& node) {
  if (!m_deletingNodesFromFilterTree) {
    processOnTreeControlNodeSelected(node);
  }
  m_wasOnNodeSelectedEventFired = true;
}

// For a custom node the handler of its action is told before the owner. It is also called directly
// at the end of a deletion bracket, where no event of the control is involved.
void TreeController::processOnTreeControlNodeSelected(node::NodeInterface& node) {
  if (auto const* const custom = dynamic_cast<CustomBaseNode const*>(&node)) {
    m_params.owner.getCustomTreeHandlerForAction(custom->m_actionGuid).onNodeSelected(node);
  }
  m_params.owner.onTreeControlNodeSelected(node);
}

bool TreeController::wasOnNodeSelectedEventFiredForSelectedNode() const {
  return m_wasOnNodeSelectedEventFired;
}

// The highlight belongs to the selection being left, so it is dropped here, and the control is
// redrawn only if something was marked. Unlike selection, deselection is passed on during a
// deletion bracket too.
void TreeController::onTreeControlNodeDeselected(node::NodeInterface& node) {
  if (auto const* const custom = dynamic_cast<CustomBaseNode const*>(&node)) {
    m_params.owner.getCustomTreeHandlerForAction(custom->m_actionGuid).onNodeDeselected(node);
  }
  if (!m_nodesRelatedToReportItems.empty()) {
    m_nodesRelatedToReportItems.clear();
    m_params.treeControl->invalidate(false, false);
  }
  m_params.owner.onTreeControlNodeDeselected(node);
}

// Guarantees that the selection is processed even if the node is already selected or the control
// raises no event of its own. Returns false when no node has this Guid or the control refuses the
// selection.
bool TreeController::selectNodeInFilterTree(Guid const& nodeGuid) {
  node::NodeLeafInterface* const node = findChildNodeFromGuidInFilterTree(nodeGuid, true);
  if (node == nullptr) {
    return false;
  }
  qor::ui::TreeControl& tree = *m_params.treeControl;
  // Clearing first turns the repeated selection into a real change, with a deselection sent for
  // the old state. selectTreeControlNode leaves out this step and therefore stays silent for a
  // node already selected.
  if (tree.selectedNode() == node) {
    resetCurrentTreeControlSelection();
  }
  // Has to be cleared before selectNode, whose event sets it through onTreeControlNodeSelected. If
  // it is still false afterwards, the event is raised by hand; without the test the owner could be
  // told twice.
  m_wasOnNodeSelectedEventFired = false;
  if (!tree.selectNode(*node)) {
    return false;
  }
  if (!wasOnNodeSelectedEventFiredForSelectedNode()) {
    tree.raiseNodeSelected(*node);
  }
  return true;
}

void TreeController::selectFirstTreeControlNode() {
  std::vector<node::NodeInterface*> const children = filters().filterTree()->childNodesGet();
  if (!children.empty()) {
    selectTreeControlNode(*children.front());
  }
}

bool TreeController::selectTreeControlNode(node::NodeInterface& node) {
  qor::ui::TreeControl& tree = *m_params.treeControl;
  // Selecting the selected node again raises nothing with any toolkit; the owner has it already.
  bool const changes = tree.selectedNode() != &node;
  m_wasOnNodeSelectedEventFired = false;
  if (!tree.selectNode(node)) {
    return false;
  }
  // The comparison with the selected node was made before selectNode, since afterwards the two
  // would be equal and the change could no longer be seen.
  if (changes && !m_wasOnNodeSelectedEventFired) {
    tree.raiseNodeSelected(node);
  }
  return true;
}

void TreeController::resetCurrentTreeControlSelection() {
  qor::ui::TreeControl& tree = *m_params.treeControl;
  if (!tree.exists()) {
    return;
  }
  // Fetched before the selection is cleared, because the control can no longer name the node
  // afterwards and the deselection handler needs it.
  node::NodeInterface* const selected = tree.selectedNode();
  if (selected == nullptr) {
    return;
  }
  tree.resetSelection();
  // Clearing raises no deselection; tell the most recent deselection handler (ours) directly.
  tree.nodeDeselected.raiseLast(*selected);
}

// --- deletion --------------------------------------------------------------------------------

void TreeController::onDeleteNodesFromFilterTreeBefore() {
  if (m_deletingNodesFromFilterTree) {
    return;
  }
  if (m_params.treeControl->selectedNode() != nullptr) {
    m_params.owner.onTreeControlDeleteNodeBefore();
  }
  m_deletingNodesFromFilterTree = true;
}

// Closes the bracket and processes whatever node is selected now, once, however many selection
// changes were held back meanwhile. With nothing selected, nothing is passed on. A call without an
// open bracket is reported but otherwise runs the same way.
void TreeController::onDeleteNodesFromFilterTreeAfter() {
  if (!m_deletingNodesFromFilterTree) {
    QOR_ASSERT_REPORT("Need to call vOnDeleteNodesFromFilterTreeBefore() first");
  }
  m_deletingNodesFromFilterTree = false;
  if (node::NodeInterface* const selected = m_params.treeControl->selectedNode()) {
    processOnTreeControlNodeSelected(*selected);
  }
}

void TreeController::deleteTreeControlNode(node::NodeLeafInterface& filterNode) {
  // Through the owner's bracket, whose end waits for idle processing: ending it here would
  // reselect (and refill the list from) the branch about to be removed, and would end a bracket
  // that an earlier deletion still holds open.
  m_params.owner.onDeleteNodesFromFilterTreeBefore();
  // The control is told while the node still exists and has its parent; only then is it taken out
  // of the tree. Treat filterNode as gone once boChildRemove has run.
  m_params.treeControl->deleteNode(filterNode);
  node::NodeParentInterface* const parent = filterNode.pParentGet();
  if (parent == nullptr) {
    QOR_ASSERT_REPORT("Filter node to delete must have a parent node.");
  } else {
    parent->boChildRemove(filterNode);
  }
  m_params.owner.onDeleteNodesFromFilterTreeAfter();
}

// The order matters: the deselection goes out while the selected node still exists, then the
// control lets go of its nodes, and only then does the filter tree drop them.
void TreeController::reset() {
  resetCurrentTreeControlSelection();
  if (m_params.treeControl->exists()) {
    m_params.treeControl->deleteAllNodes();
  }
  filters().vFilterTreeClear();
}

// Removes the issues group node from the filter tree and does nothing if there is none. The
// selection is cleared first whichever node it is on, so a selected custom node is deselected as
// well.
void TreeController::removeAllIssues() {
  if (filters().doesIssuesGroupNodeExist()) {
    resetCurrentTreeControlSelection();
    filters().removeIssuesGroupNode();
  }
}

void TreeController::removeNodesContaining(std::vector<std::shared_ptr<IssueInstance>> const& issues) {
  NodeDeleterIssue(m_params.owner, *this).remove(issues);
}

// --- look-ups --------------------------------------------------------------------------------

node::NodeLeafInterface* TreeController::findChildNodeFromGuidInFilterTree(Guid const& nodeGuid,
                                                                           bool recursive) {
  return TreeHelperFunctions::pChildNodeFindFromGuid(*filters().filterTree(), nodeGuid, recursive);
}

// The filter for the issue's type is activated before the look-up, so that the category's node is
// not missing merely because its type was filtered out. An issue without a category, or one whose
// node is not found, leaves the selection alone.
void TreeController::activateFilterAndSelectNode(IssueInstance const& issue) {
  if (!issue.category) {
    return;
  }
  filters().ensureFilterForIssueIsActive(issue.category->type);
  auto const* const message = dynamic_cast<MessageNode const*>(filters().findCategoryNode(*issue.category));
  if (message != nullptr) {
    selectNodeInFilterTree(message->m_guid);
  }
}

// Casting a null selection gives null, so without a selected BaseNode the criteria are empty and
// do not even carry the filter's part.
IssueCollectCriteria TreeController::criteriaFromFilterAndSelectedNode() const {
  auto const* const selected = dynamic_cast<BaseNode const*>(m_params.treeControl->selectedNode());
  return selected != nullptr ? criteriaOfNode(*selected) : IssueCollectCriteria{};
}

// Replaces the earlier highlight completely; an empty list simply removes it. The control is
// invalidated in both cases, so that nodes that lost their mark are redrawn too.
void TreeController::updateTreeControlRelationsAccordingToReportItems(
    std::vector<std::unique_ptr<ReportItemInterface>> const& reportItems) {
  m_nodesRelatedToReportItems.clear();
  qor::ui::TreeControl& tree = *m_params.treeControl;
  if (!reportItems.empty()) {
    node::NodeRoot<node::NodeLeafInterface> const& root = *filters().filterTree();
    IssueCollectCriteria rootCriteria;
    // If the root carries criteria of its own, they must seed the walk, since each level adds only
    // its own keys to what it was handed.
    if (auto const* const rootBase = dynamic_cast<BaseNode const*>(&root)) {
      rootBase->updateCriteria(rootCriteria);
    }
    markNodesRelatedToReportItems(root, rootCriteria, ReportItemCategories(reportItems));
  }
  tree.invalidate(false, true);
}

// Depth first, parents before children, as the tree control expects buildNodePath calls. Each
// node's criteria are its parent's plus its own keys, which is what updateCriteria's climb to the
// root gives, without climbing from every node: one visit and one look-up per node, however many
// report items there are.
void TreeController::markNodesRelatedToReportItems(node::NodeParentInterface const& parent,
                                                   IssueCollectCriteria const& parentCriteria,
                                                   ReportItemCategories const& categories) {
  // The count is read once, so children must not be added or removed while the walk runs.
  std::size_t const count = parent.iChildCountGet();
  for (std::size_t i = 0; i < count; ++i) {
    node::NodeInterface* const child = parent.pChildNodeFromInd(i);
    auto const* const base = dynamic_cast<BaseNode const*>(child);
    // The climb stops at a node that is not a BaseNode, so below such a node criteria start empty.
    IssueCollectCriteria criteria;
    if (base != nullptr) {
      criteria = parentCriteria;
      base->updateCriteriaBelowAncestors(criteria);
      // A match makes the control build the path to the node, so that the highlighted node is
      // there to be shown. It does not end the descent: children are visited whether or not their
      // parent is related.
      if (base->hasRelationToReportItemCategories(criteria, categories)) {
        m_params.treeControl->buildNodePath(*child);
        m_nodesRelatedToReportItems.insert(base);
      }
    }
    if (auto const* const childParent = dynamic_cast<node::NodeParentInterface const*>(child)) {
      markNodesRelatedToReportItems(*childParent, criteria, categories);
    }
  }
}

// --- unread navigation -----------------------------------------------------------------------

bool TreeController::selectNextOrPreviousNodeContainingUnreadItems(bool next) {
  qor::ui::TreeControl& tree = *m_params.treeControl;
  node::NodeInterface* selected = tree.selectedNode();
  if (selected == nullptr) {
    selectFirstTreeControlNode();
    selected = tree.selectedNode();
    if (selected == nullptr) {
      return false;
    }
  }
  auto* const current = dynamic_cast<node::NodeLeafInterface*>(selected);
  node::NodeParentInterface* const parent = current != nullptr ? current->pParentGet() : nullptr;
  if (parent == nullptr) {
    return false;
  }
  node::NodeInterface* const target = getNextOrPreviousNodeContainingUnreadItems(*parent, *current, next);
  if (target == nullptr) {
    return false;
  }
  return selectTreeControlNode(*target);
}

// Looks through siblings in the given direction and does not descend into children. A start at the
// end of the list moves the search up to the parent's siblings, or, directly below the root, wraps
// round to the other end. A search that starts elsewhere stops at the end of its list.
node::NodeInterface* TreeController::getNextOrPreviousNodeContainingUnreadItems(
    node::NodeParentInterface& parent, node::NodeLeafInterface& current, bool next) const {
  std::size_t const count = parent.iChildCountGet();
  std::size_t position = parent.iChildIndexGet(current);
  if (count == 0 || position >= count) {
    return nullptr;  // the current node is not among its parent's children
  }
  std::size_t const last = count - 1;
  bool examineStartFirst = false;
  if (next ? position == last : position == 0) {
    if (auto* const parentLeaf = dynamic_cast<node::NodeLeafInterface*>(&parent)) {
      node::NodeParentInterface* const grandParent = parentLeaf->pParentGet();
      if (grandParent == nullptr) {
        return nullptr;
      }
      return getNextOrPreviousNodeContainingUnreadItems(*grandParent, *parentLeaf, next);
    }
    // Wrapping example: with A, B and C below the root, C current and next set, position becomes
    // 0. A is examined first, then B, then C itself, after which the result is null. Without
    // examineStartFirst the loop would step past A before looking at it.
    position = next ? 0 : last;
    examineStartFirst = true;
  }
  while (true) {
    if (examineStartFirst) {
      examineStartFirst = false;
    } else {
      // Testing the end before stepping keeps the unsigned position from going below 0 or past
      // last. It also ends the loop when the continue below skips a node.
      if (next ? position == last : position == 0) {
        return nullptr;
      }
      position = next ? position + 1 : position - 1;
    }
    node::NodeInterface* const candidate = parent.pChildNodeFromInd(position);
    auto const* const base = dynamic_cast<BaseNode const*>(candidate);
    if (base == nullptr) {
      QOR_ASSERT_REPORT("All nodes must inherit from BaseNode.");
      continue;
    }
    if (unreadCountOfNode(*base) != 0) {
      return candidate;
    }
  }
}

// --- custom trees ----------------------------------------------------------------------------

void TreeController::addCustomTree(std::unique_ptr<node::NodeLeafInterface>& tree) {
  auto const* const root = dynamic_cast<CustomBaseNode const*>(tree.get());
  if (root == nullptr) {
    throw std::invalid_argument("Node must be a CustomBaseNode.");
  }
  CustomTreeInterface& handler = m_params.owner.getCustomTreeHandlerForAction(root->m_actionGuid);
  CustomTreeAddResult const result = handler.addTree(std::move(tree), *this);
  // At root level the filters are handed the group node, which the result carries as parentNode.
  // Otherwise they get the added node together with the parent it was put under.
  if (result.addedAtRootLevel) {
    auto const* const group = dynamic_cast<node::NodeLeafInterface const*>(result.parentNode);
    if (group == nullptr) {
      QOR_ASSERT_REPORT("Group node not set.");
      return;
    }
    filters().vOnCustomTreeAddedAtRootLevel(*group);
    return;
  }
  if (result.addedNode == nullptr || result.parentNode == nullptr) {
    QOR_ASSERT_REPORT("Tree node just added must be set.");
    return;
  }
  filters().vOnCustomTreeNodeAdded(*result.parentNode, *result.addedNode);
}

// Deletes the original from the handler's tree and then its copy, found by the same Guid, from the
// filter tree. With deleteParentIfOnlyChild, a parent whose only child is this node goes in its
// place, but just one level up.
void TreeController::deleteAllCustomNodeRepresentations(Guid const& actionGuid, Guid const& nodeGuid,
                                                        bool deleteParentIfOnlyChild) {
  CustomTreeInterface& handler = m_params.owner.getCustomTreeHandlerForAction(actionGuid);
  node::NodeRoot<node::NodeLeafInterface>* const root = handler.getTree();
  if (root == nullptr) {
    return;
  }
  node::NodeLeafInterface* const found = TreeHelperFunctions::pChildNodeFindFromGuid(*root, nodeGuid, true);
  if (found == nullptr) {
    return;  // not in the handler's tree: nothing to delete anywhere
  }
  Guid removed = nodeGuid;
  node::NodeParentInterface* const parent = found->pParentGet();
  auto const* const parentLeaf = dynamic_cast<node::NodeLeafInterface const*>(parent);
  // A parent that is not a leaf is the root of the handler's tree and is never chosen. For node N
  // as the only child of P, removed changes from N's Guid to P's, and the filter tree below is
  // then searched for P.
  if (parentLeaf != nullptr && deleteParentIfOnlyChild && parent->iChildCountGet() == 1) {
    if (auto const* const parentBase = dynamic_cast<BaseNode const*>(parent)) {
      removed = parentBase->m_guid;
    } else {
      QOR_ASSERT_REPORT("Parent node must be a BaseNode.");
    }
  }
  // Read before the handler destroys the node.
  handler.deleteNode(removed);
  // An action that does not pass the active filters needs no search in the filter tree, and a null
  // Guid names no node to look for.
  if (!filters().doesActionPassActiveFilters(actionGuid) || removed.isNull()) {
    return;
  }
  if (node::NodeLeafInterface* const copy = findChildNodeFromGuidInFilterTree(removed, true)) {
    deleteTreeControlNode(*copy);
  }
}

// The Guids are copied out first because each deletion removes a group node from the very tree
// being listed. The list comes from the filter tree, so groups absent from it are not touched.
void TreeController::deleteAllCustomNodeRepresentations() {
  std::vector<std::pair<Guid, Guid>> groups;
  for (node::NodeInterface* const child : filters().filterTree()->childNodesGet()) {
    if (auto const* const group = dynamic_cast<CustomGroupNode const*>(child)) {
      groups.emplace_back(group->m_actionGuid, group->m_guid);
    }
  }
  for (auto const& [action, guid] : groups) {
    deleteAllCustomNodeRepresentations(action, guid, false);
  }
}

void TreeController::onNodesReadStateChanged(std::vector<node::NodeLeafInterface*> const& nodes, bool read) {
  for (node::NodeLeafInterface* const node : nodes) {
    auto* const base = dynamic_cast<BaseNode*>(node);
    if (base == nullptr) {
      continue;
    }
    // Has to come before the original is compared in onCustomNodeReadStateChanged: if the two
    // share a counter, this call has already changed it.
    base->readStateSet(read);
    if (dynamic_cast<CustomBaseNode const*>(node) != nullptr) {
      onCustomNodeReadStateChanged(*node, read);
    } else {
      QOR_ASSERT_REPORT("Not implemented for issue nodes.");
    }
  }
}

// The node must be a CustomBaseNode, as the reference cast throws otherwise; the caller has
// checked this. Nothing is done if the handler knows no original or the node is itself the
// original.
void TreeController::onCustomNodeReadStateChanged(node::NodeLeafInterface& node, bool read) {
  auto const& custom = dynamic_cast<CustomBaseNode const&>(node);
  auto const* const nodeInterface = dynamic_cast<node::NodeInterface const*>(&node);
  if (nodeInterface == nullptr) {
    QOR_ASSERT_REPORT("Must be a node::NodeInterface.");
    return;
  }
  CustomTreeInterface& handler = m_params.owner.getCustomTreeHandlerForAction(custom.m_actionGuid);
  node::NodeRoot<node::NodeLeafInterface>* const original = handler.findNodeInCustomTree(*nodeInterface);
  auto* const originalBase = dynamic_cast<BaseNode*>(original);
  if (originalBase == nullptr || originalBase == &custom) {
    return;
  }
  // A copy shares its original's unread counter (and so do their ancestors): when the copy's
  // change has already counted, setting the original again would count it twice. Only an
  // original that keeps a read state of its own, still different, needs the call.
  std::optional<bool> const state = originalBase->readState();
  bool const sharesCounts = originalBase->m_pUnreadCounter == custom.m_pUnreadCounter;
  // With a shared counter and read set to true, an original whose own state is false is updated,
  // while one already true or without a state is skipped. With separate counters the original is
  // always set.
  if (!sharesCounts || (state && *state != read)) {
    originalBase->readStateSet(read);
  }
}

// --- the tree's context menu ----------------------------------------------------------------

void TreeController::onTreeControlContextMenu(node::NodeInterface const& node, qor::ui::PopupMenu& menu) {
  auto const* const custom = dynamic_cast<CustomBaseNode const*>(&node);
  if (custom != nullptr && dynamic_cast<CustomGroupNode const*>(&node) == nullptr) {
    m_params.owner.getCustomTreeHandlerForAction(custom->m_actionGuid).onContextMenu(node, menu);
    return;
  }
  std::string const text = m_params.textProvider ? m_params.textProvider->textGet(5) : std::string();
  menu.iMenuElemAdd(qor::ui::MenuEntry(0, text));
}

// Splits nodes the same way as onTreeControlContextMenu, and the two must stay in step, since an
// item number has meaning only to whoever filled the menu.
void TreeController::onTreeControlContextMenuItemSelected(node::NodeInterface& node, int item) {
  auto const* const custom = dynamic_cast<CustomBaseNode const*>(&node);
  if (custom == nullptr) {
    onTreeControlContextMenuItemSelected_IssueNode(node, item);
  } else if (dynamic_cast<CustomGroupNode const*>(&node) != nullptr) {
    onTreeControlContextMenuItemSelected_CustomGroupNode(node, item);
  } else {
    m_params.owner.getCustomTreeHandlerForAction(custom->m_actionGuid).onContextMenuItemSelected(node, item);
  }
}

void TreeController::onTreeControlContextMenuItemSelected_IssueNode(node::NodeInterface& node, int item) {
  if (item != 0) {
    return;
  }
  UserActionBroadcaster::getInstance().vNamedActionPerformed("Delete");
  if (dynamic_cast<InternalNode const*>(&node) != nullptr) {
    systemInstanceOrActionNodeDeleteFromContextMenu(node);
  } else if (dynamic_cast<MessageNode const*>(&node) != nullptr) {
    nessageNodeDeleteFromContextMenu(node);
  } else {
    QOR_ASSERT_REPORT("Expected a message node.");
  }
}

// Turns the node into keys and removes the matching issues instead of touching the node itself. A
// system instance node with key S removes the issues of S; an action node with key A below S
// removes only those of A in S. Returns false if nothing was requested.
bool TreeController::systemInstanceOrActionNodeDeleteFromContextMenu(node::NodeInterface& node) {
  auto const* const internal = dynamic_cast<InternalNode const*>(&node);
  if (internal == nullptr) {
    QOR_ASSERT_REPORT("Node must be an InternalNode.");
    return false;
  }
  Guid systemInstance;
  Guid action;
  switch (internal->m_type) {
    case InternalNodeType::Group:
      // The qualified name is needed: plain removeAllIssues() would call this class's own method,
      // which only takes the group node out of the tree.
      log::issue::removeAllIssues();
      return true;
    case InternalNodeType::SystemInstance:
      if (dynamic_cast<node::NodeLeafInterface const*>(&node) == nullptr) {
        QOR_ASSERT_REPORT("Node must implement NodeLeafInterface.");
      }
      systemInstance = internal->m_key;
      break;
    case InternalNodeType::Action: {
      auto const* const leaf = dynamic_cast<node::NodeLeafInterface const*>(&node);
      if (leaf == nullptr) {
        QOR_ASSERT_REPORT("Node must implement NodeLeafInterface.");
        return false;
      }
      action = internal->m_key;
      // The action's key alone is not enough, because several system instances can share an
      // action, so the parent supplies the second key.
      auto const* const systemInstanceNode = dynamic_cast<InternalNode const*>(leaf->pParentGet());
      if (systemInstanceNode == nullptr) {
        QOR_ASSERT_REPORT("Unable to fetch system instance from action node.");
        return false;
      }
      systemInstance = systemInstanceNode->m_key;
      break;
    }
    default:
      return false;
  }
  if (action.isNull()) {
    log::issue::removeIssuesFromSystemInstance(systemInstance);
  } else {
    log::issue::removeIssuesFromActionAndSystem(action, systemInstance);
  }
  return true;
}

// Climbs from the message node until it meets a system instance node and only then removes the
// issues of the message's category. The system instance merely decides whether to remove; its key
// is not passed on. Actions and groups met on the way are stepped over.
void TreeController::nessageNodeDeleteFromContextMenu(node::NodeInterface& node) {
  auto const* const message = dynamic_cast<MessageNode const*>(&node);
  auto const* const leaf = dynamic_cast<node::NodeLeafInterface const*>(&node);
  if (message == nullptr || leaf == nullptr || !message->m_pCategory) {
    return;
  }
  node::NodeParentInterface const* ancestor = leaf->pParentGet();
  while (ancestor != nullptr) {
    auto const* const internal = dynamic_cast<InternalNode const*>(ancestor);
    if (internal == nullptr) {
      return;  // reached the root (or a foreign node): no system instance above
    }
    auto const* const ancestorLeaf = dynamic_cast<node::NodeLeafInterface const*>(ancestor);
    if (internal->m_type == InternalNodeType::SystemInstance) {
      if (ancestorLeaf != nullptr) {
        log::issue::removeIssuesFromCategory(*message->m_pCategory);
      }
      return;
    }
    ancestor = ancestorLeaf != nullptr ? ancestorLeaf->pParentGet() : nullptr;
  }
}

void TreeController::onTreeControlContextMenuItemSelected_CustomGroupNode(node::NodeInterface& node,
                                                                          int item) {
  if (item == 0) {
    deleteCustomGroupNode(node);
  } else {
    QOR_ASSERT_REPORT("Not implemented.");
  }
}

// The original is looked up through the filter tree's node, so this must happen before that node
// is deleted. If either of the two is not available as a leaf, neither is removed.
void TreeController::deleteCustomGroupNode(node::NodeInterface& node) {
  auto const* const group = dynamic_cast<CustomGroupNode const*>(&node);
  if (group == nullptr) {
    QOR_ASSERT_REPORT("Node must be a CustomGroupNode.");
    return;
  }
  CustomTreeInterface& handler = m_params.owner.getCustomTreeHandlerForAction(group->m_actionGuid);
  node::NodeRoot<node::NodeLeafInterface>* const original = handler.findNodeInCustomTree(node);
  auto* const originalLeaf = dynamic_cast<node::NodeLeafInterface*>(original);
  auto* const filterLeaf = dynamic_cast<node::NodeLeafInterface*>(&node);
  if (originalLeaf == nullptr || filterLeaf == nullptr) {
    QOR_ASSERT_REPORT("Assertion failed: Could not find node in original tree.");
    return;
  }
  deleteTreeControlNode(*filterLeaf);
  // The original is taken out of the handler's tree only after its copy is gone from the control
  // and the filter tree. An original without a parent stays where it is.
  if (node::NodeParentInterface* const originalParent = originalLeaf->pParentGet()) {
    originalParent->boChildRemove(*originalLeaf);
  }
}

}  // namespace qor::log::issue::ui
