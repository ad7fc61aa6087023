#pragma once

#include "QorIssueUi/Qor/Attr/Colour.h"
#include "QorIssueUi/Qor/Event/Event.h"
#include "QorIssueUi/Qor/Id/Guid.h"
#include "QorIssueUi/Qor/Ui/PopupMenu.h"
#include "QorIssueUi/Qor/Ui/TreeControlNativeInterface.h"
#include "QorIssueUi/Qor/Ui/Window.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qor::node {
class NodeInterface;
class NodeParentInterface;
}  // namespace qor::node

namespace qor::ui {

// The toolkit's tree control. Without a native interface every operation reports
// "Tree control interface not set." and does nothing; selectNode answers false and
// selectedNode null.
class TreeControl : public Window {
 public:
  explicit TreeControl(std::unique_ptr<TreeControlNativeInterface> native);
  ~TreeControl() override;

  void addStyleFlags(std::uint32_t flags);
  // The tree shown; borrowed, must outlive its use by the control (or be replaced first).
  // Null also points the native control at an empty tree that lives as long as the program, so
  // that it never keeps the address of a tree that is destroyed after this call.
  void rootNodeSet(node::NodeParentInterface* root);
  [[nodiscard]] node::NodeParentInterface* rootNode() const { return m_rootNode; }
  void buildFromRoot();
  void addNode(node::NodeInterface& parent, node::NodeInterface& node);
  void deleteNode(node::NodeInterface& node);
  void rebuildBranch(node::NodeInterface& node, bool recursive);
  bool selectNode(node::NodeInterface& node);
  [[nodiscard]] node::NodeInterface* selectedNode() const;
  void resetSelection();
  void deleteAllNodes();
  void buildNodePath(node::NodeInterface& node);
  // Raises the node-selected event for `node` as if the user had selected it.
  void raiseNodeSelected(node::NodeInterface& node);

  // The one function that yields a node's image Guid (replaces any earlier one).
  void nodeImageFunctionSet(std::function<Guid(node::NodeInterface const&)> function);
  [[nodiscard]] Guid nodeImageGet(node::NodeInterface const& node) const;

  // What the native tree asks while painting; neutral answers without handlers.
  [[nodiscard]] std::string nodeTextGet(node::NodeInterface const& node);
  [[nodiscard]] bool nodeBoldGet(node::NodeInterface const& node);
  [[nodiscard]] std::optional<attr::Colour> nodeColourGet(node::NodeInterface const& node);

  Event<Window, void, node::NodeInterface const&, PopupMenu&> contextMenu{this};
  Event<Window, void, node::NodeInterface&, int> contextMenuItemSelected{this};
  Event<Window, std::string, node::NodeInterface const&> nodeText{this};
  Event<Window, void, node::NodeInterface&> nodeSelected{this};
  Event<Window, void, node::NodeInterface&> nodeDeselected{this};
  Event<Window, bool, node::NodeInterface const&> nodeBold{this};
  Event<Window, std::optional<attr::Colour>, node::NodeInterface const&> nodeColour{this};

  [[nodiscard]] TreeControlNativeInterface* nativeTree() const { return m_native; }

 private:
  TreeControlNativeInterface* m_native;  // owned by Window
  node::NodeParentInterface* m_rootNode = nullptr;
  std::function<Guid(node::NodeInterface const&)> m_nodeImageFunction;
};

}  // namespace qor::ui
