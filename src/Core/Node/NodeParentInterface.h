#pragma once

#include "QorIssueUi/Core/Node/NodeInterface.h"

#include <cstddef>
#include <vector>

namespace qor::node {

// The role of a node that owns children. Children keep insertion order.
class NodeParentInterface : public virtual NodeInterface {
public:
  // The children in order; the pointers are borrowed and valid until the child is removed or its
  // owner destroyed.
  [[nodiscard]] virtual std::vector<NodeInterface*> childNodesGet() const = 0;
  // The child at `index`, or null (reported) when `index` is at or past the child count.
  [[nodiscard]] virtual NodeInterface* pChildNodeFromInd(std::size_t index) const = 0;
  // Index of the first child whose boIsEqual(node) holds; the child count when there is none.
  [[nodiscard]] virtual std::size_t iChildIndexGet(NodeInterface const& node) const = 0;
  // Removes (and destroys) `node` itself, stopping there, or every child equal to it; true when
  // something was removed. After an identity removal the caller's `node` dangles.
  virtual bool boChildRemove(NodeInterface const& node) = 0;
  [[nodiscard]] virtual std::size_t iChildCountGet() const { return childNodesGet().size(); }
  virtual void vUpdate() {}
};

}  // namespace qor::node
