#pragma once

#include "QorIssueUi/Core/Node/NodeRootLeaf.h"

#include <utility>

namespace qor::node {

// A tree node carrying payload T. Equality is T's own operator== against another node whose
// payload is also a T; anything else is unequal.
template <class T, class TNodeParentInterface = NodeParentInterface, class TNodeLeafInterface = NodeLeafInterface>
class Node : public T, public NodeRootLeaf<TNodeParentInterface, TNodeLeafInterface>, public virtual NodeInterface {
public:
  template <class... Args>
  explicit Node(Args&&... args) : T(std::forward<Args>(args)...) {}

  [[nodiscard]] bool boIsEqual(NodeInterface const& other) const override {
    auto const* const payload = dynamic_cast<T const*>(&other);
    if (payload == nullptr) {
      return false;
    }
    return static_cast<T const&>(*this) == *payload;
  }
};

}  // namespace qor::node
