/*
 * Passes tree operations down to the native control and answers its questions about how a node
 * looks. Operations go through m_native, a tree-typed view of the object Window owns; the
 * questions come back through the nodeTextGet family, which raises an event or calls the image
 * function. A root must be set before buildFromRoot, since setting one does not build any items by
 * itself.
 */
#include "QorIssueUi/Qor/Ui/TreeControl.h"

#include "QorIssueUi/Core/Node/NodeParentInterface.h"
#include "QorIssueUi/Core/Node/NodeRoot.h"
#include "QorIssueUi/Qor/Assert/AssertReport.h"

#include <utility>

namespace qor::ui {

// The parameter is empty once moved into Window, so the pointer is fetched back from
// nativeWindow(); the downcast holds because only a TreeControlNativeInterface can be passed in.
// Window's constructor has already called attachWindow, at a time when this class's events did not
// exist; attachTreeControl runs in the body, when they do.
TreeControl::TreeControl(std::unique_ptr<TreeControlNativeInterface> native)
    : Window(std::move(native)), m_native(static_cast<TreeControlNativeInterface*>(nativeWindow())) {
  if (m_native != nullptr) {
    m_native->attachTreeControl(*this);
  }
}

TreeControl::~TreeControl() = default;

void TreeControl::rootNodeSet(node::NodeParentInterface* root) {
  m_rootNode = root;
  // A non-null root is only stored here. The exists() test keeps the call away from a native
  // window that is already gone.
  if (root == nullptr && m_native != nullptr && exists()) {
    // One empty root serves all tree controls; nothing here adds children to it.
    static node::NodeRoot<> s_emptyTree;
    m_native->buildFromRoot(s_emptyTree);
  }
}

void TreeControl::addStyleFlags(std::uint32_t flags) {
  if (m_native == nullptr) {
    QOR_ASSERT_REPORT("Tree control interface not set.");
    return;
  }
  m_native->addStyleFlags(flags);
}

void TreeControl::buildFromRoot() {
  if (m_native == nullptr) {
    QOR_ASSERT_REPORT("Tree control interface not set.");
    return;
  }
  if (m_rootNode == nullptr) {
    QOR_ASSERT_REPORT("Root node not set.");
    return;
  }
  m_native->buildFromRoot(*m_rootNode);
}

void TreeControl::addNode(node::NodeInterface& parent, node::NodeInterface& node) {
  if (m_native == nullptr) {
    QOR_ASSERT_REPORT("Tree control interface not set.");
    return;
  }
  m_native->addNode(parent, node);
}

void TreeControl::deleteNode(node::NodeInterface& node) {
  if (m_native == nullptr) {
    QOR_ASSERT_REPORT("Tree control interface not set.");
    return;
  }
  m_native->deleteNode(node);
}

void TreeControl::rebuildBranch(node::NodeInterface& node, bool recursive) {
  if (m_native == nullptr) {
    QOR_ASSERT_REPORT("Tree control interface not set.");
    return;
  }
  m_native->rebuildBranch(node, recursive);
}

bool TreeControl::selectNode(node::NodeInterface& node) {
  if (m_native == nullptr) {
    QOR_ASSERT_REPORT("Tree control interface not set.");
    return false;
  }
  return m_native->selectNode(node);
}

node::NodeInterface* TreeControl::selectedNode() const {
  if (m_native == nullptr) {
    QOR_ASSERT_REPORT("Tree control interface not set.");
    return nullptr;
  }
  return m_native->selectedNode();
}

void TreeControl::resetSelection() {
  if (m_native == nullptr) {
    QOR_ASSERT_REPORT("Tree control interface not set.");
    return;
  }
  m_native->resetSelection();
}

void TreeControl::deleteAllNodes() {
  if (m_native == nullptr) {
    QOR_ASSERT_REPORT("Tree control interface not set.");
    return;
  }
  m_native->deleteAllNodes();
}

void TreeControl::buildNodePath(node::NodeInterface& node) {
  if (m_native == nullptr) {
    QOR_ASSERT_REPORT("Tree control interface not set.");
    return;
  }
  m_native->buildNodePath(node);
}

void TreeControl::raiseNodeSelected(node::NodeInterface& node) {
  // The notification stands for the native control's own; without one there is nothing that
  // could have selected the node.
  if (m_native == nullptr) {
    QOR_ASSERT_REPORT("Tree control interface not set.");
    return;
  }
  nodeSelected.raise(node);
}

void TreeControl::nodeImageFunctionSet(std::function<Guid(node::NodeInterface const&)> function) {
  m_nodeImageFunction = std::move(function);
}

Guid TreeControl::nodeImageGet(node::NodeInterface const& node) const {
  // Calling an empty std::function throws, so without one the answer is a default Guid.
  return m_nodeImageFunction ? m_nodeImageFunction(node) : Guid{};
}

std::string TreeControl::nodeTextGet(node::NodeInterface const& node) {
  return nodeText.raise(node).value_or(std::string{});
}

bool TreeControl::nodeBoldGet(node::NodeInterface const& node) {
  return nodeBold.raise(node).value_or(false);
}

std::optional<attr::Colour> TreeControl::nodeColourGet(node::NodeInterface const& node) {
  // Two optionals are nested here: the outer is empty when no handler answered, the inner when a
  // handler chose no colour. Both come out as nullopt.
  return nodeColour.raise(node).value_or(std::nullopt);
}

}  // namespace qor::ui
