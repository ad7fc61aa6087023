#pragma once

#include "QorIssueUi/Core/Node/NodeLeafInterface.h"
#include "QorIssueUi/Core/Node/NodeParentInterface.h"

#include <utility>
#include <vector>

namespace qor::log::issue::ui {

class TreeControllerInterface;
class TreeControllerOwnerInterface;

// Removes flagged message nodes from the filter tree, tree-control item first so the control
// never shows a destroyed node, then prunes the internal nodes the removal left empty. Lives on
// the stack for one removal; the front ends decide what is flagged.
class NodeDeleter {
public:
  NodeDeleter(TreeControllerOwnerInterface& owner, TreeControllerInterface& treeController);

protected:
  // Flags `node` with its parent; a node without parent is reported and skipped by deleteNodes.
  void addNodeToDeleteList(node::NodeLeafInterface& node);
  void deleteNodes();
  // The owner's deletion bracket around deleteNodes; answers whether anything was flagged.
  bool deleteFlaggedNodesInBracket();

  TreeControllerOwnerInterface& m_owner;
  TreeControllerInterface& m_treeController;
  std::vector<std::pair<node::NodeParentInterface*, node::NodeLeafInterface*>> m_deleteList;

private:
  void deleteTreeControlItem(node::NodeInterface& node);
};

}  // namespace qor::log::issue::ui
