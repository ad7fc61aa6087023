#pragma once

#include "QorIssueUi/Core/Node/NodeInterface.h"

namespace qor::node {

class NodeParentInterface;

// The role of a node that has a parent. The parent link does not own.
class NodeLeafInterface : public virtual NodeInterface {
public:
  [[nodiscard]] virtual NodeParentInterface const* pParentGet() const = 0;
  [[nodiscard]] virtual NodeParentInterface* pParentGet() = 0;
  // Stores the link only; the parent's child list is not touched.
  virtual void vParentSet(NodeParentInterface* parent) = 0;
  // The topmost ancestor, or this node when it has no parent.
  [[nodiscard]] virtual NodeInterface* pRootGet() const = 0;
  // Value equality used by iChildIndexGet and boChildRemove; by default nothing is equal.
  [[nodiscard]] virtual bool boIsEqual(NodeInterface const& /*other*/) const { return false; }
};

}  // namespace qor::node
