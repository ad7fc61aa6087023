#pragma once

#include "QorIssueUi/Core/Node/NodeLeaf.h"
#include "QorIssueUi/Core/Node/NodeRoot.h"

namespace qor::node {

// An inner node: owns children and has a parent.
template <class TNodeParentInterface = NodeParentInterface, class TNodeLeafInterface = NodeLeafInterface>
class NodeRootLeaf : public NodeRoot<TNodeLeafInterface>, public NodeLeaf<TNodeParentInterface> {};

}  // namespace qor::node
