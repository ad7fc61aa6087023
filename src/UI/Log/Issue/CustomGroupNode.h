#pragma once

#include "QorIssueUi/UI/Log/Issue/CustomBaseNode.h"

namespace qor::log::issue::ui {

// One per action directly below the root of a tree that holds custom trees; the custom trees of
// that action are its children. Constructed with a null action Guid, which its creator sets.
class CustomGroupNode : public CustomBaseNode {
public:
  CustomGroupNode(std::string const& text, Guid const& imageId);

  [[nodiscard]] std::unique_ptr<node::NodeRoot<node::NodeLeafInterface>> clone() const override;

  bool operator==(CustomGroupNode const& other) const { return BaseNode::operator==(other); }
};

}  // namespace qor::log::issue::ui
