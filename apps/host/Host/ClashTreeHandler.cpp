/*
 * Keeps a tree of clashes below one group node and carries out hiding, read marking and selection
 * events on it. makeClashSet and makeClash build subtrees with their unread counts, addTree hangs
 * such a tree under the group, and deleteNode takes a node out again; both keep the counts of the
 * nodes above in step. Hiding and markClash do not edit m_root directly but call the panel's
 * functions, so that the filter tree's copies follow. Nodes are looked up by Guid throughout,
 * which is why a clash node takes over the Guid of its record.
 */
#include "Host/ClashTreeHandler.h"

#include "Host/ClashListControl.h"
#include "Host/ClashNode.h"
#include "QorIssueUi/Core/Node/Node.h"
#include "QorIssueUi/UI/Log/Issue/BaseNode.h"
#include "QorIssueUi/UI/Log/Issue/CustomGroupNode.h"
#include "QorIssueUi/UI/Log/Issue/Tree/TreeController/TreeControllerInterface.h"
#include "QorIssueUi/UI/Log/Issue/Tree/TreeHelperFunctions.h"
#include "QorIssueUi/UI/Log/Issue/UserControl.h"

#include <algorithm>
#include <utility>

namespace qor::host {

namespace {

// Appends the Guids of the clashes in the subtree, the node itself included, in depth-first order.
// The vector is not cleared first, which is what lets the recursion share it.
void collectClashes(node::NodeInterface const& node, std::vector<Guid>& clashes) {
  if (auto const* const clash = dynamic_cast<ClashNode const*>(&node); clash != nullptr && clash->m_clash) {
    clashes.push_back(clash->m_clash->guid);
  }
  if (auto const* const parent = dynamic_cast<node::NodeParentInterface const*>(&node)) {
    for (node::NodeInterface const* const child : parent->childNodesGet()) {
      collectClashes(*child, clashes);
    }
  }
}

std::string textOf(node::NodeInterface const& node) {
  auto const* const base = dynamic_cast<log::issue::ui::BaseNode const*>(&node);
  return base == nullptr ? std::string() : base->m_text;
}

}  // namespace

ClashTreeHandler::ClashTreeHandler(Guid const& action, std::string groupText, Guid const& groupImage,
                                   Observer observer, HiddenObserver hidden)
    : m_action(action),
      m_groupText(std::move(groupText)),
      m_groupImage(groupImage),
      m_observer(std::move(observer)),
      m_hidden(std::move(hidden)) {}

std::unique_ptr<node::NodeLeafInterface> ClashTreeHandler::makeClashSet(
    Guid const& action, std::string const& text,
    std::vector<std::shared_ptr<log::issue::IssueInstance>> const& clashes) {
  // The null record is what makes this node a set rather than a clash.
  auto set = std::make_unique<node::Node<ClashNode>>(text, Guid(), nullptr);
  set->m_actionGuid = action;
  for (auto const& clash : clashes) {
    // The set's counter is the sum over its children, and addTree later reads only this top
    // counter. Three clashes of which one is read give 2. A null entry still gets a child node but
    // counts nothing.
    if (clash && !clash->read) {
      ++set->m_pUnreadCounter->m_unreadCount;
    }
    set->addChild(makeClash(action, clash));
  }
  return set;
}

std::unique_ptr<node::NodeLeafInterface> ClashTreeHandler::makeClash(
    Guid const& action, std::shared_ptr<log::issue::IssueInstance> const& clash) {
  // A null clash is accepted and gives a node with empty text, no record and an unread count of 0.
  auto node = std::make_unique<node::Node<ClashNode>>(clash ? clash->text : std::string(), Guid(), clash);
  node->m_actionGuid = action;
  // Keyed by the clash, so that a clash another session hid or marked is found by its Guid.
  if (clash && !clash->guid.isNull()) {
    node->m_guid = clash->guid;
  }
  node->m_pUnreadCounter->m_unreadCount = clash && !clash->read ? 1 : 0;
  return node;
}

void ClashTreeHandler::vAttach(log::issue::ui::CustomListControlOwnerInterface& owner,
                               std::shared_ptr<qor::ui::TreeControl> const& /*treeControl*/) {
  m_listControl = createListControl(m_action, owner);
}

// Works in two passes: the first walks the tree with an explicit stack and gathers the nodes to
// change, the second changes them. Clashes are matched by pointer, not by Guid, so the caller has
// to pass the very records the nodes hold. Records already in the wanted state are left out, and
// the result is the number of records that changed.
std::size_t ClashTreeHandler::clashesReadSet(
    std::vector<std::shared_ptr<log::issue::IssueInstance>> const& clashes, bool read) {
  std::vector<ClashNode*> nodes;
  std::vector<node::NodeParentInterface*> pending{&m_root};
  while (!pending.empty()) {
    node::NodeParentInterface* const parent = pending.back();
    pending.pop_back();
    for (node::NodeInterface* const child : parent->childNodesGet()) {
      if (auto* const clash = dynamic_cast<ClashNode*>(child);
          clash != nullptr && clash->m_clash && clash->m_clash->read != read &&
          std::find(clashes.begin(), clashes.end(), clash->m_clash) != clashes.end()) {
        nodes.push_back(clash);
      }
      if (auto* const inner = dynamic_cast<node::NodeParentInterface*>(child)) {
        pending.push_back(inner);
      }
    }
  }
  std::size_t changed = 0;
  for (ClashNode* const node : nodes) {
    // Once per record: a record shown by two nodes counts once.
    if (node->m_clash->read != read) {
      node->readStateSet(read);
      ++changed;
    }
  }
  return changed;
}

log::issue::ui::CustomTreeAddResult ClashTreeHandler::addTree(
    std::unique_ptr<node::NodeLeafInterface>&& tree,
    log::issue::ui::TreeControllerInterface& /*treeController*/) {
  log::issue::ui::CustomTreeAddResult result;
  auto const* const added = dynamic_cast<log::issue::ui::BaseNode const*>(tree.get());
  if (added == nullptr) {
    return result;
  }
  // Taken before the tree is moved into the group below. A group at 2 that receives a set with 3
  // unread clashes ends at 5.
  std::uint64_t const unread = added->m_pUnreadCounter->m_unreadCount;
  node::NodeRoot<node::NodeLeafInterface>* group = nullptr;
  // The first tree creates the group and later ones join it as its children, so addedAtRootLevel
  // is set only when the group is new. The early returns leave the tree with the caller, since it
  // is moved from only at the end.
  if (m_root.iChildCountGet() == 0) {
    auto made = std::make_unique<node::Node<log::issue::ui::CustomGroupNode>>(m_groupText, m_groupImage);
    made->m_actionGuid = m_action;
    group = m_root.addChild<node::Node<log::issue::ui::CustomGroupNode>>(std::move(made));
    result.addedAtRootLevel = true;
  } else {
    group = dynamic_cast<node::NodeRoot<node::NodeLeafInterface>*>(m_root.pChildNodeFromInd(0));
  }
  if (group == nullptr) {
    return result;
  }
  // The group counts the unread clashes below it, as the panel's own group nodes do.
  dynamic_cast<log::issue::ui::BaseNode&>(*group).m_pUnreadCounter->m_unreadCount += unread;
  result.parentNode = group;
  result.addedNode = group->addChild<node::NodeLeafInterface>(std::move(tree));
  return result;
}

void ClashTreeHandler::deleteNode(Guid const& nodeGuid) {
  node::NodeLeafInterface* const node =
      log::issue::ui::TreeHelperFunctions::pChildNodeFindFromGuid(m_root, nodeGuid, true);
  if (node == nullptr) {
    return;
  }
  // Unread clashes that leave stop counting in the nodes above them (copies share the counts).
  std::uint64_t const unread =
      dynamic_cast<log::issue::ui::BaseNode const&>(*node).m_pUnreadCounter->m_unreadCount;
  // The walk needs the node's parent link, so it runs before the node is removed. It ends at the
  // first ancestor that is not a BaseNode, as only those carry a counter.
  for (node::NodeParentInterface* above = node->pParentGet(); above != nullptr;) {
    auto* const base = dynamic_cast<log::issue::ui::BaseNode*>(above);
    if (base == nullptr) {
      break;
    }
    std::uint64_t& count = base->m_pUnreadCounter->m_unreadCount;
    // The counter is unsigned: taking 3 from 2 would wrap to a huge number, so it stops at 0.
    count = count < unread ? 0 : count - unread;
    auto* const leaf = dynamic_cast<node::NodeLeafInterface*>(above);
    above = leaf == nullptr ? nullptr : leaf->pParentGet();
  }
  if (node::NodeParentInterface* const parent = node->pParentGet()) {
    parent->boChildRemove(*node);
  }
}

node::NodeRoot<node::NodeLeafInterface>* ClashTreeHandler::findNodeInCustomTree(
    node::NodeInterface const& filterNode) {
  auto const* const base = dynamic_cast<log::issue::ui::BaseNode const*>(&filterNode);
  if (base == nullptr) {
    return nullptr;
  }
  // The filter tree holds copies, so the match is by Guid and not by address.
  return log::issue::ui::TreeHelperFunctions::pChildNodeOfTypeFindFromGuid<
      node::NodeRoot<node::NodeLeafInterface>>(m_root, base->m_guid, true);
}

void ClashTreeHandler::onContextMenu(node::NodeInterface const& node, qor::ui::PopupMenu& menu) {
  notify("menu(" + textOf(node) + ")");
  menu.iMenuElemAdd(qor::ui::MenuEntry(kMenuIdHide, "Hide"));
}

void ClashTreeHandler::onContextMenuItemSelected(node::NodeInterface& node, int item) {
  auto const* const clash = dynamic_cast<ClashNode const*>(&node);
  // Only clash nodes, which include clash sets, can be hidden; the group node is ignored here.
  if (item != kMenuIdHide || clash == nullptr) {
    return;
  }
  // Copied because remove deletes the node, after which clash must not be used. The hidden
  // observer hears of it only if clashes really went, while the event below is sent either way.
  std::string const text = clash->m_text;
  std::vector<Guid> const hidden = remove(clash->m_guid);
  if (m_hidden && !hidden.empty()) {
    m_hidden(hidden);
  }
  notify("hide(" + text + ")");
}

// Counts the Guids that took at least one clash with them. A Guid that is unknown, or repeated
// after its clash has gone, adds 0; the Guid of a set adds 1 however many clashes it held.
std::size_t ClashTreeHandler::removeClashes(std::vector<Guid> const& clashes) {
  std::size_t removed = 0;
  for (Guid const& clash : clashes) {
    removed += remove(clash).empty() ? 0 : 1;
  }
  return removed;
}

std::vector<Guid> ClashTreeHandler::remove(Guid const& nodeGuid) {
  // What goes is the node together with every ancestor it would leave empty, up to and including
  // the group: an empty set or group would linger in both trees, and a childless group is not
  // shown again when the collision-detection filter is switched back on.
  Guid target = nodeGuid;
  auto const* leaf = log::issue::ui::TreeHelperFunctions::pChildNodeFindFromGuid(m_root, nodeGuid, true);
  // Climbs while the parent has this one child only. For a set with a single clash beside another
  // set, the target moves from the clash to its set and stops there, because the group has two
  // children. A missing parent fails the cast and ends the loop before it is dereferenced.
  while (leaf != nullptr) {
    node::NodeParentInterface const* const parent = leaf->pParentGet();
    auto const* const parentNode = dynamic_cast<log::issue::ui::BaseNode const*>(parent);
    if (parentNode == nullptr || parent->iChildCountGet() != 1) {
      break;
    }
    target = parentNode->m_guid;
    leaf = dynamic_cast<node::NodeLeafInterface const*>(parent);
  }
  // The Guids have to be gathered before the deletion below, while the subtree still exists. If
  // the Guid is not in the tree the list stays empty, which callers read as nothing hidden.
  std::vector<Guid> clashes;
  if (node::NodeLeafInterface const* const going =
          log::issue::ui::TreeHelperFunctions::pChildNodeFindFromGuid(m_root, target, true)) {
    collectClashes(*going, clashes);
  }
  // Through the panel, so that the filter tree and the tree control lose the copy as well; the
  // node is gone afterwards.
  log::issue::ui::vCustomNodeDelete(m_action, target, false);
  return clashes;
}

// The result tells whether the clash is in this tree, not whether its state changed: a clash
// already in the wanted state gives true without a call to the panel. A clash set has no record
// and gives false.
bool ClashTreeHandler::markClash(Guid const& clash, bool read) {
  auto* const node = log::issue::ui::TreeHelperFunctions::pChildNodeFindFromGuid(m_root, clash, true);
  auto const* const clashNode = dynamic_cast<ClashNode const*>(node);
  if (clashNode == nullptr || !clashNode->m_clash) {
    return false;
  }
  if (clashNode->m_clash->read != read) {
    // Through the panel: the node, its copy in the filter tree and the counts above both.
    log::issue::ui::vOnNodesReadStateChanged({node}, read);
  }
  return true;
}

void ClashTreeHandler::onNodeSelected(node::NodeInterface& node) {
  notify("selected(" + textOf(node) + ")");
}

void ClashTreeHandler::onNodeDeselected(node::NodeInterface& node) {
  notify("deselected(" + textOf(node) + ")");
}

std::unique_ptr<log::issue::ui::ListControlInterface> ClashTreeHandler::createDefaultListControl(
    log::issue::ui::CustomListControlOwnerInterface& owner,
    std::unique_ptr<log::issue::ui::ListControlContentInterface> content) {
  return std::make_unique<ClashListControl>(m_action, owner, std::move(content));
}

void ClashTreeHandler::notify(std::string const& event) const {
  // The observer is optional; without one, events are dropped.
  if (m_observer) {
    m_observer(event);
  }
}

}  // namespace qor::host
