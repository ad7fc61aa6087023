#pragma once

#include "QorIssueUi/Core/Node/NodeRoot.h"
#include "QorIssueUi/UI/Log/Issue/Tree/NodeKeyIndex.h"

#include <memory>

namespace qor::log::issue::ui {

// The bare root of a tree the tree builder fills, carrying the tree's key index so that finding
// an existing node for an issue costs a hash look-up per level instead of a scan of siblings or
// subtrees. A builder given a plain NodeRoot works the same, only by searching.
class IssueTreeRoot : public node::NodeRoot<node::NodeLeafInterface> {
public:
  IssueTreeRoot() : m_keyIndex(std::make_shared<NodeKeyIndex>()) {}
  // The index dies before the children (members go before the base); the children's links then
  // find it expired and skip deregistering, which is what a dying tree wants.
  ~IssueTreeRoot() override = default;
  IssueTreeRoot(IssueTreeRoot const&) = delete;
  IssueTreeRoot& operator=(IssueTreeRoot const&) = delete;

  [[nodiscard]] NodeKeyIndex& keyIndex() const { return *m_keyIndex; }

private:
  std::shared_ptr<NodeKeyIndex> m_keyIndex;
};

}  // namespace qor::log::issue::ui
