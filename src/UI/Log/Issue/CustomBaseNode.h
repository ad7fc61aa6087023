#pragma once

#include "QorIssueUi/UI/Log/Issue/BaseNode.h"

namespace qor::log::issue::ui {

// Base of the nodes of custom trees that other modules hand in. The action Guid selects the
// custom tree handler and the action filter.
class CustomBaseNode : public BaseNode {
 public:
  using BaseNode::BaseNode;

  // While a custom tree is mirrored into the filter tree, a node answering false is copied
  // without its children.
  [[nodiscard]] virtual bool boFilterChildNodes() const;
  // A custom node's unread count is its counter.
  [[nodiscard]] bool countsUnreadItself() const override;

  Guid m_actionGuid;
};

}  // namespace qor::log::issue::ui
