#pragma once

#include "QorIssueUi/Core/Node/NodeLeafInterface.h"
#include "QorIssueUi/Core/Node/NodeParentInterface.h"
#include "QorIssueUi/Qor/Assert/AssertReport.h"

#include <memory>
#include <utility>
#include <vector>

namespace qor::node {

// A node that owns its children: the bare root of a tree, and the parent half of an inner node.
template <class TNodeLeafInterface = NodeLeafInterface>
class NodeRoot : public NodeParentInterface {
public:
  NodeRoot() = default;
  NodeRoot(NodeRoot const&) = delete;
  NodeRoot& operator=(NodeRoot const&) = delete;
  ~NodeRoot() override {
    // Destroy in vector order, each child with its whole subtree before the next one.
    for (auto& child : m_children) {
      child.reset();
    }
  }

  [[nodiscard]] std::vector<NodeInterface*> childNodesGet() const override {
    std::vector<NodeInterface*> nodes;
    nodes.reserve(m_children.size());
    for (auto const& child : m_children) {
      nodes.push_back(child.get());
    }
    return nodes;
  }

  [[nodiscard]] NodeInterface* pChildNodeFromInd(std::size_t index) const override {
    if (index >= m_children.size()) {
      QOR_ASSERT_REPORT("Index to large");
      return nullptr;
    }
    return m_children[index].get();
  }

  [[nodiscard]] std::size_t iChildIndexGet(NodeInterface const& node) const override {
    for (std::size_t i = 0; i < m_children.size(); ++i) {
      if (m_children[i]->boIsEqual(node)) {
        return i;
      }
    }
    return m_children.size();
  }

  bool boChildRemove(NodeInterface const& node) override {
    bool removed = false;
    for (auto it = m_children.begin(); it != m_children.end();) {
      NodeInterface const* const child = it->get();
      if (child == &node) {
        m_children.erase(it);
        return true;
      }
      if ((*it)->boIsEqual(node)) {
        it = m_children.erase(it);
        removed = true;
      } else {
        ++it;
      }
    }
    return removed;
  }

  [[nodiscard]] std::size_t iChildCountGet() const override { return m_children.size(); }

  // Appends `child` and links it to this node; returns it as X (dynamic cast), or null when the
  // child has no leaf role (reported, nothing appended).
  template <class X = TNodeLeafInterface, class C>
  X* addChild(std::unique_ptr<C> child) {
    std::unique_ptr<TNodeLeafInterface> leaf;
    if constexpr (std::is_convertible_v<C*, TNodeLeafInterface*>) {
      leaf.reset(child.release());
    } else {
      if (auto* asLeaf = dynamic_cast<TNodeLeafInterface*>(child.get())) {
        child.release();
        leaf.reset(asLeaf);
      }
    }
    if (!leaf) {
      QOR_ASSERT_REPORT("Child isn't leaf");
      return nullptr;
    }
    TNodeLeafInterface* const appended = leaf.get();
    m_children.push_back(std::move(leaf));
    appended->vParentSet(this);
    return dynamic_cast<X*>(appended);
  }

protected:
  std::vector<std::unique_ptr<TNodeLeafInterface>> m_children;
};

}  // namespace qor::node
