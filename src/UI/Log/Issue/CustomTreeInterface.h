#pragma once

#include "QorIssueUi/Core/Node/NodeInterface.h"
#include "QorIssueUi/Core/Node/NodeLeafInterface.h"
#include "QorIssueUi/Core/Node/NodeRoot.h"
#include "QorIssueUi/Qor/Id/Guid.h"
#include "QorIssueUi/Qor/Ui/PopupMenu.h"
#include "QorIssueUi/Qor/Ui/TreeControl.h"
#include "QorIssueUi/UI/Log/Issue/Tree/CustomTreeAddResult.h"

#include <functional>
#include <memory>

namespace qor::log::issue::ui {

class CustomListControlOwnerInterface;
class ListControlContentInterface;
class ListControlInterface;
class TreeControllerInterface;

// The handler of one action's custom tree, implemented by other modules of the host. It holds
// the custom tree; the filter tree shows a copy. The panel keeps one handler per action.
class CustomTreeInterface {
public:
  using ListControlFactory = std::function<std::unique_ptr<ListControlInterface>(
      CustomListControlOwnerInterface&, std::unique_ptr<ListControlContentInterface>)>;

  virtual ~CustomTreeInterface() = default;

  // The module-wide list-control factories by action; answers the factory it replaced.
  static ListControlFactory listControlFactoryRegister(Guid const& action, ListControlFactory factory);
  static void listControlFactoryUnregister(Guid const& action);

  // Called once, right after the handler is created.
  virtual void vAttach(CustomListControlOwnerInterface& owner, std::shared_ptr<qor::ui::TreeControl> const& treeControl) = 0;
  // Takes ownership of `tree` and adds it to the handler's own tree.
  virtual CustomTreeAddResult addTree(std::unique_ptr<node::NodeLeafInterface>&& tree,
                                      TreeControllerInterface& treeController) = 0;
  // The root of the handler's tree, or null.
  [[nodiscard]] virtual node::NodeRoot<node::NodeLeafInterface>* getTree() = 0;
  // Removes the node with that node Guid, with its subtree, from the handler's tree.
  virtual void deleteNode(Guid const& nodeGuid) = 0;
  // The node of the handler's tree that the filter-tree node copies, or null.
  [[nodiscard]] virtual node::NodeRoot<node::NodeLeafInterface>* findNodeInCustomTree(
      node::NodeInterface const& filterNode) = 0;
  virtual void onContextMenu(node::NodeInterface const& node, qor::ui::PopupMenu& menu) = 0;
  virtual void onContextMenuItemSelected(node::NodeInterface& node, int item) = 0;
  virtual void onNodeSelected(node::NodeInterface& node) = 0;
  virtual void onNodeDeselected(node::NodeInterface& node) = 0;
  // The handler's list control, shown in place of the issue list for its nodes.
  [[nodiscard]] virtual ListControlInterface* pListControl() = 0;
  // Image of the action's custom group node.
  [[nodiscard]] virtual Guid groupNodeImageIdGet() = 0;

protected:
  // Builds the handler's list control: with the action's registered factory when there is one,
  // otherwise createDefaultListControl; both get a fresh content with an empty search filter.
  [[nodiscard]] std::unique_ptr<ListControlInterface> createListControl(Guid const& action,
                                                                        CustomListControlOwnerInterface& owner);
  // Used when no list-control factory is registered for the action.
  virtual std::unique_ptr<ListControlInterface> createDefaultListControl(
      CustomListControlOwnerInterface& owner, std::unique_ptr<ListControlContentInterface> content) = 0;
};

}  // namespace qor::log::issue::ui
