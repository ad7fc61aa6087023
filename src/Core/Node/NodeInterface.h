#pragma once

namespace qor::node {

// The identity every node shares. Node classes derive from it virtually, so a complete node holds
// exactly one NodeInterface; nodes travel to the toolkit and to event handlers as NodeInterface&.
class NodeInterface {
public:
  virtual ~NodeInterface() = default;

protected:
  NodeInterface() = default;
  NodeInterface(NodeInterface const&) = default;
  NodeInterface& operator=(NodeInterface const&) = default;
};

}  // namespace qor::node
