/*
 * Walks the filter tree and flags each message node whose category has the given type, then leaves
 * the flagged nodes to the base class, which deletes them inside the owner's bracket.
 */
#include "QorIssueUi/UI/Log/Issue/NodeDeleterIssueType.h"

#include "QorIssueUi/UI/Log/Issue/MessageNode.h"
#include "QorIssueUi/UI/Log/Issue/Tree/TreeController/TreeControllerInterface.h"

namespace qor::log::issue::ui {

namespace {

// Depth first, each node before its children, children in order.
template <class Visit>
void forEachNodeBelow(node::NodeParentInterface const& parent, Visit const& visit) {
  // Read once, so `visit` must not add or remove children during the walk.
  std::size_t const count = parent.iChildCountGet();
  for (std::size_t i = 0; i < count; ++i) {
    node::NodeInterface* const child = parent.pChildNodeFromInd(i);
    visit(*child);
    if (auto const* const childParent = dynamic_cast<node::NodeParentInterface const*>(child)) {
      forEachNodeBelow(*childParent, visit);
    }
  }
}

}  // namespace

bool NodeDeleterIssueType::remove(Category::Type type) {
  auto const& filterTree = m_treeController.filters().filterTree();
  if (filterTree) {
    forEachNodeBelow(*filterTree, [&](node::NodeInterface& node) {
      auto const* const message = dynamic_cast<MessageNode const*>(&node);
      if (message != nullptr && message->m_pCategory && message->m_pCategory->type == type) {
        if (auto* const leaf = dynamic_cast<node::NodeLeafInterface*>(&node)) {
          // Only flagged here: deleting at once would shift the children under the running index.
          addNodeToDeleteList(*leaf);
        }
      }
    });
  }
  return deleteFlaggedNodesInBracket();
}

}  // namespace qor::log::issue::ui
