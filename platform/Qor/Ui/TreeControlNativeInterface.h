#pragma once

#include "QorIssueUi/Qor/Ui/WindowNativeInterface.h"

#include <cstdint>

namespace qor::node {
class NodeInterface;
class NodeParentInterface;
}  // namespace qor::node

namespace qor::ui {

class TreeControl;

// A toolkit's tree. It shows items for nodes of the tree it is given (walked through the node
// interfaces) and asks the TreeControl's events for texts, bold, colour and images. It may raise
// the selection events synchronously inside selectNode, deleteNode and deleteAllNodes.
class TreeControlNativeInterface : public WindowNativeInterface {
public:
  virtual void attachTreeControl(TreeControl& control) = 0;
  virtual void addStyleFlags(std::uint32_t flags) = 0;
  // Drops every item and creates items for the children of `root`, recursively.
  virtual void buildFromRoot(node::NodeParentInterface& root) = 0;
  // Shows `node` (already linked below `parent` in the tree) as the last child item of `parent`'s
  // item; `parent` may be the root.
  virtual void addNode(node::NodeInterface& parent, node::NodeInterface& node) = 0;
  // Removes the item of `node` and its child items. Deleting the selected item selects a
  // neighbour the way the toolkit does.
  virtual void deleteNode(node::NodeInterface& node) = 0;
  // Recreates the child items of `node` from the tree.
  virtual void rebuildBranch(node::NodeInterface& node, bool recursive) = 0;
  virtual bool selectNode(node::NodeInterface& node) = 0;
  [[nodiscard]] virtual node::NodeInterface* selectedNode() const = 0;
  // Clears the selection without raising any event.
  virtual void resetSelection() = 0;
  virtual void deleteAllNodes() = 0;
  // Makes sure `node` has an item and its ancestors are expanded.
  virtual void buildNodePath(node::NodeInterface& node) = 0;
};

}  // namespace qor::ui
