#include "QorIssueUi/UI/Log/Issue/NodeDeleter.h"

#include "QorIssueUi/Qor/Assert/AssertReport.h"
#include "QorIssueUi/UI/Log/Issue/BaseNode.h"
#include "QorIssueUi/UI/Log/Issue/Tree/TreeController/TreeControllerOwnerInterface.h"

#include <set>
#include <vector>

namespace qor::log::issue::ui {

NodeDeleter::NodeDeleter(TreeControllerOwnerInterface& owner, TreeControllerInterface& treeController)
    : m_owner(owner), m_treeController(treeController) {}

void NodeDeleter::addNodeToDeleteList(node::NodeLeafInterface& node) {
  node::NodeParentInterface* const parent = node.pParentGet();
  if (parent == nullptr) {
    QOR_ASSERT_REPORT("Node to be deleted must have a parent.");
  }
  m_deleteList.emplace_back(parent, &node);
}

void NodeDeleter::deleteTreeControlItem(node::NodeInterface& node) {
  if (std::shared_ptr<qor::ui::TreeControl> const treeControl = m_owner.treeControl()) {
    treeControl->deleteNode(node);
  }
}

void NodeDeleter::deleteNodes() {
  // The emptied parents in the order of the deletions (not by address, which would make the
  // order of the tree control's deletions, and where its selection moves meanwhile, differ
  // between two opens of the same project).
  std::vector<node::NodeParentInterface*> touched;
  std::set<node::NodeParentInterface*> pending;
  for (auto const& [parent, node] : m_deleteList) {
    if (parent == nullptr) {
      continue;
    }
    deleteTreeControlItem(*node);
    if (dynamic_cast<BaseNode const*>(node) == nullptr) {
      QOR_ASSERT_REPORT("An invalid node has been flagged for deletion.");
    }
    parent->boChildRemove(*node);
    if (pending.insert(parent).second) {
      touched.push_back(parent);
    }
  }
  m_deleteList.clear();

  // Climb from each emptied parent, removing empty ancestors; a climb stops at a parent that is
  // still waiting for its own turn, so each node is removed once and no pointer in `pending`
  // dangles when its turn comes.
  for (node::NodeParentInterface* const start : touched) {
    node::NodeParentInterface* current = start;
    while (current != nullptr && current->iChildCountGet() == 0) {
      auto* const leaf = dynamic_cast<node::NodeLeafInterface*>(current);
      if (leaf == nullptr) {
        break;
      }
      node::NodeParentInterface* const parent = leaf->pParentGet();
      if (parent == nullptr) {
        break;
      }
      deleteTreeControlItem(*leaf);
      bool const parentPending = pending.contains(parent);
      parent->boChildRemove(*leaf);
      if (parentPending) {
        break;
      }
      current = parent;
    }
    pending.erase(start);
  }
}

bool NodeDeleter::deleteFlaggedNodesInBracket() {
  bool const flagged = !m_deleteList.empty();
  m_owner.onDeleteNodesFromFilterTreeBefore();
  struct CloseBracket {
    TreeControllerOwnerInterface& owner;
    explicit CloseBracket(TreeControllerOwnerInterface& bracketOwner) : owner(bracketOwner) {}
    CloseBracket(CloseBracket const&) = delete;
    CloseBracket& operator=(CloseBracket const&) = delete;
    // Runs also when a deletion throws, so the panel never stays inside a bracket.
    ~CloseBracket() { owner.onDeleteNodesFromFilterTreeAfter(); }
  } const closeBracket{m_owner};
  if (flagged) {
    deleteNodes();
  }
  return flagged;
}

}  // namespace qor::log::issue::ui
