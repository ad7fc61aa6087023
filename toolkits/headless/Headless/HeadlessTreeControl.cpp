/*
 * Mirrors a live node tree as a tree of items and raises the attached TreeControl's events for
 * selection and menus. m_items owns the items by node address, while m_topItems and the child
 * lists hold plain pointers in display order. Operations that change items log the call, stop if
 * the window does not exist, and mostly run checkContract before and after their work. That check
 * compares the items with the nodes reached from m_root, reports departures and marks vanished
 * nodes dead, which the code tests before it touches a node.
 */
#include "QorIssueUi/Headless/HeadlessTreeControl.h"

#include "QorIssueUi/Headless/HeadlessText.h"

#include "QorIssueUi/Core/Node/NodeLeafInterface.h"
#include "QorIssueUi/Core/Node/NodeParentInterface.h"
#include "QorIssueUi/Qor/Ui/TreeControl.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace qor::ui::headless {

// One shown node. Items are allocated singly and owned by m_items, so the parent and child
// pointers stay valid while other items come and go. Taking one out has to go through removeItem,
// which unlinks it and frees its whole branch.
struct HeadlessTreeControl::Item {
  // Identity only: dereferenced solely after a walk of the live tree reached this address.
  node::NodeInterface* node = nullptr;
  Item* parent = nullptr;  // null for the root's direct children
  std::vector<Item*> children;
  // Affects what render prints only when RenderOptions::visibleOnly is set; the child items exist
  // either way.
  bool expanded = false;
  // Contract state, so that each violation is reported once.
  bool dead = false;        // the node was not found in the live tree
  bool misplaced = false;   // the item sits under the wrong parent item
  bool misordered = false;  // the child items are not in the tree's order
  // The name the node was last known by, for messages after it vanished.
  std::string name;
};

namespace {

// One handler shared by all tree controls of the process, created on first use.
HeadlessTreeControl::ViolationHandler& violationHandler() {
  static HeadlessTreeControl::ViolationHandler handler;
  return handler;
}

std::string colourText(attr::Colour colour) {
  // A 32-bit value takes "#", eight digits and the terminator, ten characters in all; 0xFF00 gives
  // "#0000FF00".
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "#%08X", static_cast<unsigned>(colour.value));
  return buffer;
}

}  // namespace

HeadlessTreeControl::HeadlessTreeControl() = default;
// Defined here, where Item is complete, because destroying the owning pointers in m_items needs
// the full type.
HeadlessTreeControl::~HeadlessTreeControl() = default;

// Returns the handler it replaces, so a caller can put it back later. With an empty handler,
// violations are still collected in m_violations.
HeadlessTreeControl::ViolationHandler HeadlessTreeControl::setContractViolationHandler(
    ViolationHandler handler) {
  return std::exchange(violationHandler(), std::move(handler));
}

void HeadlessTreeControl::attachTreeControl(TreeControl& control) {
  m_control = &control;
}

void HeadlessTreeControl::addStyleFlags(std::uint32_t flags) {
  logOperation("addStyleFlags(" + std::to_string(flags) + ")");
  if (exists()) {
    // Flags accumulate: adding 1 and then 4 leaves 5.
    m_styleFlags |= flags;
  }
}

void HeadlessTreeControl::buildFromRoot(node::NodeParentInterface& root) {
  std::string const call = "buildFromRoot()";
  logOperation(call);
  if (!exists()) {
    return;
  }
  // A different root means the old tree may be gone: it is neither walked nor trusted any more,
  // so its selection is dropped without an event.
  bool const sameRoot = m_root == &root;
  if (sameRoot) {
    // Marks the selected item dead if its node has vanished, which the choice of previous below
    // relies on.
    checkContract(call);
  }
  // Taken before clearItems, which frees the item m_selected points to.
  node::NodeInterface* const previous =
      (sameRoot && m_selected != nullptr && !m_selected->dead) ? m_selected->node : nullptr;
  clearItems();
  m_root = &root;
  // The root's address as a NodeInterface, the form in which isRoot and checkItems compare it. The
  // same object can have a different address as a NodeParentInterface.
  m_rootIdentity = &root;
  createChildItems(nullptr, root, true);
  // Raised after the new items are in place, so a handler finds the rebuilt tree with nothing
  // selected.
  if (previous != nullptr && m_control != nullptr) {
    m_control->nodeDeselected.raise(*previous);
  }
  checkContract(call);
}

// Appends the item behind its siblings, so the node should be linked into the tree as the last
// shown child. If the tree has a, b, c and only a and c are shown, adding b gives a, c, b, and the
// closing check reports the order.
void HeadlessTreeControl::addNode(node::NodeInterface& parent, node::NodeInterface& node) {
  std::string const call = "addNode(" + nameOf(parent) + "," + nameOf(node) + ")";
  logOperation(call);
  if (!exists()) {
    return;
  }
  checkContract(call);
  Item* parentItem = nullptr;
  if (!isRoot(parent)) {
    parentItem = findItem(parent);
    if (parentItem == nullptr || parentItem->dead) {
      reportViolation(call + ": the parent '" + nameOf(parent) + "' has no item");
      return;
    }
  }
  if (Item* const existing = findItem(node)) {
    if (!existing->dead) {
      reportViolation(call + ": '" + nameOf(node) + "' is shown already");
      return;
    }
    // A new node at the address of one that vanished while shown (already reported).
    removeItem(*existing);
  }
  createItem(node, parentItem, std::nullopt);
  checkContract(call);
}

// Meant to be called while the node is still linked: once it has left the tree, the opening check
// reports it as vanished. A node without an item is passed over silently.
void HeadlessTreeControl::deleteNode(node::NodeInterface& node) {
  std::string const call = "deleteNode(" + nameOf(node) + ")";
  logOperation(call);
  if (!exists()) {
    return;
  }
  checkContract(call);
  Item* const item = findItem(node);
  if (item == nullptr) {
    return;
  }
  node::NodeInterface* oldSelected = nullptr;
  node::NodeInterface* neighbour = nullptr;
  // Holds for the item itself as well as for a selected descendant; both lose their item below.
  if (m_selected != nullptr && isInBranch(m_selected, item)) {
    // A dead node must not reach a handler, so its deselection goes without an event.
    oldSelected = m_selected->dead ? nullptr : m_selected->node;
    std::vector<Item*> const& siblings = childrenOf(item->parent);
    auto const it = std::find(siblings.begin(), siblings.end(), item);
    auto const index = static_cast<std::size_t>(it - siblings.begin());
    // The selection goes to the next sibling, else the previous one, else the parent. Among a, b,
    // c, deleting b selects c and deleting c selects b; a lone top-level item leaves nothing
    // selected.
    if (index + 1 < siblings.size()) {
      neighbour = siblings[index + 1]->node;
    } else if (index > 0) {
      neighbour = siblings[index - 1]->node;
    } else if (item->parent != nullptr) {
      neighbour = item->parent->node;
    }
    m_selected = nullptr;
  }
  bool const selectionMoved = oldSelected != nullptr || neighbour != nullptr;
  removeItem(*item);
  if (selectionMoved) {
    if (oldSelected != nullptr && m_control != nullptr) {
      // Raised after the item is removed but while the node is still in the live tree, so the
      // handler may use the node.
      m_control->nodeDeselected.raise(*oldSelected);
    }
    if (neighbour != nullptr) {
      // The nodeDeselected handler may have selected something itself; that selection gets its own
      // deselection event before the neighbour takes over.
      if (m_selected != nullptr) {
        deselect();
      }
      selectItemOf(*neighbour, true);
    }
  }
  checkContract(call);
}

// Replaces the items below the node and keeps the node's own item, with its expansion state and
// selection. For the root, branch stays null, which childrenOf and isInBranch take as the top
// level.
void HeadlessTreeControl::rebuildBranch(node::NodeInterface& node, bool recursive) {
  std::string const call = "rebuildBranch(" + nameOf(node) + (recursive ? ")" : ",false)");
  logOperation(call);
  if (!exists()) {
    return;
  }
  checkContract(call);
  Item* branch = nullptr;
  if (!isRoot(node)) {
    branch = findItem(node);
    if (branch == nullptr || branch->dead) {
      reportViolation(call + ": '" + nameOf(node) + "' has no item");
      return;
    }
  }
  // Only a selection below the branch item is affected, since the branch item itself survives the
  // rebuild.
  node::NodeInterface* const previous =
      (m_selected != nullptr && m_selected != branch && isInBranch(m_selected, branch)) ? m_selected->node
                                                                                        : nullptr;
  // Has to be read before m_selected is cleared and its item freed.
  bool const previousWasLive = previous != nullptr && !m_selected->dead;
  if (previous != nullptr) {
    m_selected = nullptr;
  }
  // Walks a copy, because removeItem erases from the very list of children.
  for (Item* child : std::vector<Item*>(childrenOf(branch))) {
    removeItem(*child);
  }
  createChildItems(branch, node, recursive);
  if (previous != nullptr) {
    // Looked up after the rebuild: previous may be gone by now, so its address is tested against
    // the live nodes before the node is used.
    LiveNodes const live = liveNodes();
    Item* const again = live.contains(previous) ? findItem(*previous) : nullptr;
    if (again != nullptr) {
      // The same node is still in the branch: the selection stays on it, silently.
      m_selected = again;
    } else {
      // Reached when the node lives but is no longer shown. For example, a rebuild with recursive
      // false drops a selected grandchild: it is deselected with an event and the branch node is
      // selected instead.
      if (previousWasLive && live.contains(previous) && m_control != nullptr) {
        m_control->nodeDeselected.raise(*previous);
      }
      // The root has no item that could take the selection, so after rebuilding it nothing is
      // selected.
      if (branch != nullptr) {
        selectItemOf(node, true);
      }
    }
  }
  checkContract(call);
}

bool HeadlessTreeControl::selectNode(node::NodeInterface& node) {
  std::string const call = "selectNode(" + nameOf(node) + ")";
  logOperation(call);
  if (!exists()) {
    return false;
  }
  checkContract(call);
  // The flag governs nodeSelected alone; nodeDeselected for the former selection is raised either
  // way.
  bool const selected = selectNodeImpl(node, m_raiseSelectedInsideSelectNode);
  checkContract(call);
  return selected;
}

node::NodeInterface* HeadlessTreeControl::selectedNode() const {
  if (m_selected == nullptr || m_selected->dead) {
    return nullptr;
  }
  // Never hand out a node that is gone; the violation itself is reported by the next operation.
  if (m_contractCheck && !liveNodes().contains(m_selected->node)) {
    return nullptr;
  }
  return m_selected->node;
}

void HeadlessTreeControl::resetSelection() {
  std::string const call = "resetSelection()";
  logOperation(call);
  if (!exists()) {
    return;
  }
  checkContract(call);
  // Drops the selection without nodeDeselected, unlike deselect().
  m_selected = nullptr;
}

void HeadlessTreeControl::deleteAllNodes() {
  std::string const call = "deleteAllNodes()";
  logOperation(call);
  if (!exists()) {
    return;
  }
  checkContract(call);
  node::NodeInterface* const previous =
      (m_selected != nullptr && !m_selected->dead) ? m_selected->node : nullptr;
  // Clears the items but keeps m_root, so addNode can afterwards fill the tree again under the
  // same root.
  clearItems();
  if (previous != nullptr && m_control != nullptr) {
    m_control->nodeDeselected.raise(*previous);
  }
  checkContract(call);
}

// Makes a node shown by creating the missing items on its path from the top down. With root, a, b,
// c nested and only a shown, the chain is c, b, a; walked in reverse it finds a, creates b and c,
// and expands a and b.
void HeadlessTreeControl::buildNodePath(node::NodeInterface& node) {
  std::string const call = "buildNodePath(" + nameOf(node) + ")";
  logOperation(call);
  if (!exists()) {
    return;
  }
  checkContract(call);
  if (isRoot(node)) {
    return;
  }
  // The chain from the node up to (not including) the root, walked through the live links.
  std::vector<node::NodeInterface*> chain;
  node::NodeInterface* current = &node;
  bool reachedRoot = false;
  while (current != nullptr) {
    if (isRoot(*current)) {
      reachedRoot = true;
      break;
    }
    chain.push_back(current);
    // Only a node with the leaf role knows its parent; without one the chain ends and the root
    // counts as not reached.
    auto* const leaf = dynamic_cast<node::NodeLeafInterface*>(current);
    node::NodeParentInterface* const parent = leaf != nullptr ? leaf->pParentGet() : nullptr;
    current = parent;  // converts to the node's one NodeInterface
  }
  if (!reachedRoot) {
    reportViolation(call + ": '" + nameOf(node) + "' is not in the tree shown");
    return;
  }
  Item* parentItem = nullptr;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    node::NodeInterface& link = **it;
    Item* item = findItem(link);
    if (item != nullptr && item->dead) {
      removeItem(*item);
      item = nullptr;
    }
    if (item == nullptr) {
      // Insert in the tree's order among the items already shown under the parent.
      node::NodeInterface const& parentNode = parentItem != nullptr ? *parentItem->node : *m_rootIdentity;
      auto const* const parentRole = dynamic_cast<node::NodeParentInterface const*>(&parentNode);
      std::vector<node::NodeInterface*> const order =
          parentRole != nullptr ? parentRole->childNodesGet() : std::vector<node::NodeInterface*>{};
      auto const indexOf = [&order](node::NodeInterface const* wanted) {
        // A node that is not among the children gets order.size(), so it ranks behind those that
        // are.
        return static_cast<std::size_t>(std::find(order.begin(), order.end(), wanted) - order.begin());
      };
      std::size_t const wantedIndex = indexOf(&link);
      std::vector<Item*> const& siblings = childrenOf(parentItem);
      std::size_t position = siblings.size();
      for (std::size_t i = 0; i < siblings.size(); ++i) {
        // With children a, b, c, d and only a and d shown, c has index 2; d is the first sibling
        // with a higher one, so c goes to position 1. Appending it would break the order that
        // checkItems demands.
        if (!siblings[i]->dead && indexOf(siblings[i]->node) > wantedIndex) {
          position = i;
          break;
        }
      }
      item = &createItem(link, parentItem, position);
    }
    // Each link except the last is expanded, so the target becomes visible while its own state is
    // left alone.
    if (it + 1 != chain.rend()) {
      item->expanded = true;
    }
    parentItem = item;
  }
  checkContract(call);
}

void HeadlessTreeControl::destroy() {
  HeadlessWindowBase::destroy();
  // The selection goes with the items, without an event.
  clearItems();
  m_menu.reset();
  m_menuNode = nullptr;
}

// Returns the number of violations newly found, which is 0 for those reported before and when the
// check is off.
std::size_t HeadlessTreeControl::checkContract() {
  return checkContract("checkContract()");
}

// Counts a dead item too, since it stays shown until it is removed.
bool HeadlessTreeControl::hasItem(node::NodeInterface const& node) const {
  return findItem(node) != nullptr;
}

bool HeadlessTreeControl::isExpanded(node::NodeInterface const& node) const {
  Item const* const item = findItem(node);
  return item != nullptr && item->expanded;
}

// Gives nested names such as "root[a[b c] d]"; the name of a dead item is preceded by "!".
std::string HeadlessTreeControl::structure() {
  checkContract("structure()");
  std::string out = "root";
  if (!m_topItems.empty()) {
    out += "[";
    structureOf(m_topItems, out);
    out += "]";
  }
  return out;
}

std::string HeadlessTreeControl::render() {
  return render(RenderOptions{});
}

std::string HeadlessTreeControl::render(RenderOptions options) {
  if (!exists()) {
    return {};
  }
  checkContract("render()");
  std::string out;
  renderItems(m_topItems, 0, options, out);
  return out;
}

bool HeadlessTreeControl::click(node::NodeInterface& node) {
  if (!canBeUsed()) {
    return false;
  }
  checkContract("click()");
  // A user's click raises nodeSelected whatever m_raiseSelectedInsideSelectNode says.
  bool const selected = selectNodeImpl(node, true);
  checkContract("click()");
  return selected;
}

bool HeadlessTreeControl::expand(node::NodeInterface& node) {
  Item* const item = exists() ? findItem(node) : nullptr;
  if (item == nullptr || item->dead) {
    return false;
  }
  item->expanded = true;
  return true;
}

bool HeadlessTreeControl::collapse(node::NodeInterface& node) {
  Item* const item = exists() ? findItem(node) : nullptr;
  if (item == nullptr || item->dead) {
    return false;
  }
  checkContract("collapse()");
  item->expanded = false;
  // Collapsing hides the descendants, so a selection among them moves to the collapsed item with
  // both events. selectItemOf expands only the ancestors, so the item itself stays collapsed.
  if (m_selected != nullptr && m_selected != item && isInBranch(m_selected, item)) {
    deselect();
    selectItemOf(node, true);
  }
  checkContract("collapse()");
  return true;
}

// Opens the menu without changing the selection. m_menuNode is set and cleared together with
// m_menu.
PopupMenu const* HeadlessTreeControl::rightClick(node::NodeInterface& node) {
  m_menu.reset();
  m_menuNode = nullptr;
  Item* const item = canBeUsed() ? findItem(node) : nullptr;
  if (item == nullptr || item->dead || m_control == nullptr) {
    return nullptr;
  }
  m_menu.emplace();
  m_menuNode = &node;
  m_control->contextMenu.raise(node, *m_menu);
  return &*m_menu;
}

bool HeadlessTreeControl::chooseMenuEntry(int id) {
  if (!m_menu || m_control == nullptr) {
    return false;
  }
  MenuEntry const* const entry = m_menu->findEntry(id);
  if (entry == nullptr || entry->isDisabled()) {
    return false;
  }
  // Copied out first, because menu and node are cleared before the event; a menu opened by the
  // handler is thus not wiped afterwards.
  node::NodeInterface* const node = m_menuNode;
  m_menu.reset();
  m_menuNode = nullptr;
  // The node may have gone while the menu was open.
  if (node == nullptr || !liveNodes().contains(node)) {
    return false;
  }
  m_control->contextMenuItemSelected.raise(*node, id);
  return true;
}

// Compares by address and does not read the node. It returns dead items as well, so callers that
// go on to use the node must test dead.
HeadlessTreeControl::Item* HeadlessTreeControl::findItem(node::NodeInterface const& node) const {
  auto const it = m_items.find(&node);
  return it != m_items.end() ? it->second.get() : nullptr;
}

bool HeadlessTreeControl::isRoot(node::NodeInterface const& node) const {
  return m_rootIdentity != nullptr && &node == m_rootIdentity;
}

// Takes the name from m_naming if set, else from the nodeText handlers, and falls back to a
// number. It may read the node, so the node must be alive. The name is stored in the item, which
// lets checkItems still name the node after it has vanished.
std::string HeadlessTreeControl::nameOf(node::NodeInterface const& node) {
  if (isRoot(node)) {
    return "root";
  }
  std::string name;
  if (m_naming) {
    name = m_naming(node);
  } else if (m_control != nullptr && m_control->nodeText.handlerCount() > 0) {
    name = m_control->nodeTextGet(node);
  }
  if (name.empty()) {
    // The first unnamed address becomes "node#1", the next "node#2"; an address keeps its number
    // when it is asked for again.
    auto const [it, inserted] = m_fallbackIds.try_emplace(&node, static_cast<int>(m_fallbackIds.size()) + 1);
    name = "node#" + std::to_string(it->second);
  }
  if (Item* const item = findItem(node)) {
    item->name = name;
  }
  return name;
}

std::string HeadlessTreeControl::itemName(Item const& item) const {
  return item.name.empty() ? std::string("an unnamed item") : item.name;
}

// Maps every node below the root to its parent and its index among the siblings. The walk reads
// m_root, which must still be alive. The result is keyed by address, so a pointer that may dangle
// can be looked up without reading it.
HeadlessTreeControl::LiveNodes HeadlessTreeControl::liveNodes() const {
  LiveNodes live;
  if (m_root == nullptr) {
    return live;
  }
  // Iterative, so a deep tree cannot exhaust the stack.
  std::vector<node::NodeParentInterface const*> pending{m_root};
  // Runs in step with pending: it holds the same parents under their NodeInterface address, which
  // is what the map records.
  std::vector<node::NodeInterface const*> pendingIdentity{m_rootIdentity};
  while (!pending.empty()) {
    node::NodeParentInterface const* const parent = pending.back();
    node::NodeInterface const* const parentIdentity = pendingIdentity.back();
    pending.pop_back();
    pendingIdentity.pop_back();
    std::vector<node::NodeInterface*> const children = parent->childNodesGet();
    for (std::size_t i = 0; i < children.size(); ++i) {
      node::NodeInterface const* const child = children[i];
      // A node met a second time keeps its first place and is not entered again, so the walk ends
      // even if the links form a cycle.
      if (child == nullptr || !live.try_emplace(child, LiveNode{parentIdentity, i}).second) {
        continue;
      }
      if (auto const* const childParent = dynamic_cast<node::NodeParentInterface const*>(child)) {
        pending.push_back(childParent);
        pendingIdentity.push_back(child);
      }
    }
  }
  return live;
}

void HeadlessTreeControl::logOperation(std::string const& call) {
  logCall(call);
}

void HeadlessTreeControl::reportViolation(std::string const& text) {
  // Recorded before the handler runs, so the entry is there even if the handler throws.
  m_violations.push_back(text);
  if (ViolationHandler const& handler = violationHandler()) {
    handler(text);
  }
}

// Looks only from the items to the tree: a shown node must exist, under the right parent and in
// order, but a node without an item is no violation.
std::size_t HeadlessTreeControl::checkContract(std::string const& operation) {
  if (!m_contractCheck || m_root == nullptr) {
    return 0;
  }
  LiveNodes const live = liveNodes();
  std::size_t found = 0;
  checkItems(m_topItems, nullptr, live, operation, found);
  return found;
}

void HeadlessTreeControl::checkItems(std::vector<Item*> const& items, Item* parent, LiveNodes const& live,
                                     std::string const& operation, std::size_t& found) {
  std::optional<std::size_t> previousIndex;
  bool ordered = true;
  for (Item* item : items) {
    auto const it = live.find(item->node);
    if (it == live.end()) {
      // Gone: destroyed or unlinked while shown. Its descendants went with it; one report.
      if (!item->dead) {
        reportViolation(operation + ": the node of item '" + itemName(*item) +
                        "' is no longer in the tree (destroyed or removed while shown)");
        ++found;
      }
      item->dead = true;
      // Descendants are marked one by one, without a report, because a child may have been moved
      // elsewhere in the live tree and is then not dead.
      std::vector<Item*> branch = item->children;
      while (!branch.empty()) {
        Item* const descendant = branch.back();
        branch.pop_back();
        if (!live.contains(descendant->node)) {
          descendant->dead = true;
        }
        branch.insert(branch.end(), descendant->children.begin(), descendant->children.end());
      }
      // Placement and order are not checked at or below a vanished node.
      continue;
    }
    // An address found in the tree again makes the item usable again, and a later loss is reported
    // anew.
    item->dead = false;
    node::NodeInterface const* const shownParent = parent != nullptr ? parent->node : m_rootIdentity;
    bool const placed = it->second.parent == shownParent;
    if (!placed && !item->misplaced) {
      auto const* const realParent = it->second.parent;
      std::string const realParentName =
          realParent == m_rootIdentity ? std::string("root") : nameOf(*realParent);
      std::string const shownParentName = parent != nullptr ? nameOf(*parent->node) : std::string("root");
      reportViolation(operation + ": item '" + nameOf(*item->node) + "' is shown under '" + shownParentName +
                      "' but its node is a child of '" + realParentName + "'");
      ++found;
    }
    // Updated on each pass, so a violation is reported once while it lasts and again if it returns
    // after being put right.
    item->misplaced = !placed;
    // A misplaced item is left out of the order test, since its index counts under another parent.
    // Indices 0, 2, 1 fail because 1 is not above 2.
    if (placed) {
      if (previousIndex && it->second.index <= *previousIndex) {
        ordered = false;
      }
      previousIndex = it->second.index;
    }
    checkItems(item->children, item, live, operation, found);
  }
  // A reference, so that the result is kept in the parent item, or in m_topMisordered for the top
  // level, until the next pass.
  bool& misordered = parent != nullptr ? parent->misordered : m_topMisordered;
  if (!ordered && !misordered) {
    std::string const parentName = parent != nullptr ? itemName(*parent) : std::string("root");
    reportViolation(operation + ": the items under '" + parentName + "' are not in the order of the tree");
    ++found;
  }
  misordered = !ordered;
}

// Inserts before the given position, or at the end without one or beyond the last. The node must
// not have an item yet: the assignment into m_items would free the old one while its siblings
// still point to it.
HeadlessTreeControl::Item& HeadlessTreeControl::createItem(node::NodeInterface& node, Item* parent,
                                                           std::optional<std::size_t> position) {
  auto owned = std::make_unique<Item>();
  Item& item = *owned;
  item.node = &node;
  item.parent = parent;
  if (m_naming) {
    item.name = m_naming(node);
  }
  std::vector<Item*>& siblings = childrenOf(parent);
  std::size_t const at = std::min(position.value_or(siblings.size()), siblings.size());
  siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(at), &item);
  // Moving the owner leaves the item at its address, so the pointer already in siblings stays
  // valid.
  m_items[&node] = std::move(owned);
  return item;
}

// Adds an item for each child in the tree's order, and for their descendants if recursive is set.
// A null parent item means the top level; a node without the parent role adds nothing.
void HeadlessTreeControl::createChildItems(Item* parent, node::NodeInterface& node, bool recursive) {
  auto* const parentRole = dynamic_cast<node::NodeParentInterface*>(&node);
  if (parentRole == nullptr) {
    return;
  }
  for (node::NodeInterface* child : parentRole->childNodesGet()) {
    if (child == nullptr) {
      continue;
    }
    if (Item* const existing = findItem(*child)) {
      // An item for this address outside the branch: either stale or shown twice.
      if (!existing->dead) {
        reportViolation("'" + nameOf(*child) + "' is shown already");
        // Skips the child's descendants as well, since they would come under an item that was not
        // created.
        continue;
      }
      removeItem(*existing);
    }
    Item& item = createItem(*child, parent, std::nullopt);
    if (recursive) {
      createChildItems(&item, *child, true);
    }
  }
}

// Frees the item and its whole branch without raising events; callers that owe a nodeDeselected
// remember the node beforehand.
void HeadlessTreeControl::removeItem(Item& item) {
  std::vector<Item*>& siblings = childrenOf(item.parent);
  std::erase(siblings, &item);
  std::vector<Item*> branch{&item};
  while (!branch.empty()) {
    Item* const current = branch.back();
    branch.pop_back();
    // The children are noted before the erase below frees current together with its list.
    branch.insert(branch.end(), current->children.begin(), current->children.end());
    if (current == m_selected) {
      m_selected = nullptr;
    }
    // A menu opened on a removed node closes with it, so that m_menuNode does not outlive the
    // item.
    if (m_menuNode == current->node) {
      m_menu.reset();
      m_menuNode = nullptr;
    }
    m_items.erase(current->node);
  }
}

void HeadlessTreeControl::clearItems() {
  m_items.clear();
  m_topItems.clear();
  m_selected = nullptr;
  m_topMisordered = false;
}

std::vector<HeadlessTreeControl::Item*>& HeadlessTreeControl::childrenOf(Item* parent) {
  return parent != nullptr ? parent->children : m_topItems;
}

// An item counts as part of its own branch, so callers that mean descendants only must exclude it
// themselves.
bool HeadlessTreeControl::isInBranch(Item const* item, Item const* branch) {
  if (branch == nullptr) {
    return item != nullptr;  // every item is in the root's branch
  }
  for (Item const* current = item; current != nullptr; current = current->parent) {
    if (current == branch) {
      return true;
    }
  }
  return false;
}

void HeadlessTreeControl::deselect() {
  // Emptied before the event, so a handler sees no selection and may make a new one, which the
  // caller then has to deal with.
  Item* const previous = std::exchange(m_selected, nullptr);
  if (previous != nullptr && !previous->dead && m_control != nullptr) {
    m_control->nodeDeselected.raise(*previous->node);
  }
}

// Does not deselect the former item; callers do that first, or its nodeDeselected is lost. A node
// whose item is missing or dead leaves the selection as it was.
bool HeadlessTreeControl::selectItemOf(node::NodeInterface& node, bool notify) {
  Item* const item = findItem(node);
  if (item == nullptr || item->dead) {
    return false;
  }
  m_selected = item;
  // A selected item is made visible.
  for (Item* ancestor = item->parent; ancestor != nullptr; ancestor = ancestor->parent) {
    ancestor->expanded = true;
  }
  if (notify && m_control != nullptr) {
    m_control->nodeSelected.raise(node);
  }
  return true;
}

bool HeadlessTreeControl::selectNodeImpl(node::NodeInterface& node, bool notify) {
  Item* const item = findItem(node);
  if (item == nullptr || item->dead) {
    return false;
  }
  // Selecting the selected node again succeeds without an event.
  if (item == m_selected) {
    return true;
  }
  deselect();
  // A deselection handler that selected something else is overruled, once, with its own event.
  if (m_selected != nullptr) {
    deselect();
  }
  // The deselection handlers may also have changed the tree: selectItemOf looks the item up again.
  return selectItemOf(node, notify);
}

void HeadlessTreeControl::renderItems(std::vector<Item*> const& items, std::size_t depth,
                                      RenderOptions options, std::string& out) {
  for (Item* item : items) {
    out += item == m_selected ? "> " : "  ";
    // The mark comes before the indentation: a selected bold "a" at depth 1 prints as "> ", two
    // spaces and "*a*".
    out.append(depth * 2, ' ');
    if (item->dead) {
      out += "!destroyed '" + itemName(*item) + "'\n";
      // The node is not asked for its text, and the items below it are not printed.
      continue;
    }
    std::string text;
    bool bold = false;
    std::optional<attr::Colour> colour;
    if (m_control != nullptr) {
      text = m_control->nodeTextGet(*item->node);
      bold = m_control->nodeBoldGet(*item->node);
      colour = m_control->nodeColourGet(*item->node);
    }
    // Keeps the text for messages after the node has vanished, unless m_naming supplies the names.
    if (!text.empty() && !m_naming) {
      item->name = text;
    }
    out += bold ? "*" + HeadlessText::oneLine(text) + "*" : HeadlessText::oneLine(text);
    if (colour) {
      out += " " + colourText(*colour);
    }
    if (options.images && m_control != nullptr) {
      if (Guid const image = m_control->nodeImageGet(*item->node); !image.isNull()) {
        out += " [image " + image.toString() + "]";
      }
    }
    out += "\n";
    // With visibleOnly, the children of a collapsed item are left out together with all that is
    // below them.
    if (!options.visibleOnly || item->expanded) {
      renderItems(item->children, depth + 1, options, out);
    }
  }
}

void HeadlessTreeControl::structureOf(std::vector<Item*> const& items, std::string& out) {
  bool first = true;
  for (Item* item : items) {
    if (!first) {
      out += " ";
    }
    first = false;
    // A dead node must not be read, so its last stored name is used in place of nameOf.
    out += item->dead ? "!" + itemName(*item) : nameOf(*item->node);
    if (!item->children.empty()) {
      out += "[";
      structureOf(item->children, out);
      out += "]";
    }
  }
}

}  // namespace qor::ui::headless
