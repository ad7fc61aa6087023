/*
 * Stores a node's parent link and climbs these links to find the root.
 */
#pragma once

#include "QorIssueUi/Core/Node/NodeLeafInterface.h"
#include "QorIssueUi/Core/Node/NodeParentInterface.h"

namespace qor::node {

// A node that knows its parent (not owning); null until linked.
template <class TNodeParentInterface = NodeParentInterface>
class NodeLeaf : public NodeLeafInterface {
public:
  [[nodiscard]] NodeParentInterface const* pParentGet() const override { return m_pParent; }
  [[nodiscard]] NodeParentInterface* pParentGet() override { return m_pParent; }
  void vParentSet(NodeParentInterface* parent) override { m_pParent = parent; }

  [[nodiscard]] NodeInterface* pRootGet() const override {
    if (m_pParent == nullptr) {
      return const_cast<NodeLeaf*>(this);  // NOLINT(cppcoreguidelines-pro-type-const-cast)
    }
    // A parent that is itself a leaf continues the climb. A bare NodeRoot has no leaf role, so the
    // cast gives null and that parent is the answer: a grandchild asks its parent, which returns
    // the root.
    if (auto const* parentLeaf = dynamic_cast<NodeLeafInterface const*>(m_pParent)) {
      return parentLeaf->pRootGet();
    }
    return m_pParent;
  }

protected:
  TNodeParentInterface* m_pParent = nullptr;
};

}  // namespace qor::node
