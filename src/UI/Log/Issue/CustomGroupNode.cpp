/*
 * Builds group nodes and clones them by wrapping a copy in node::Node, which gives the clone its
 * tree role.
 */
#include "QorIssueUi/UI/Log/Issue/CustomGroupNode.h"

#include "QorIssueUi/Core/Node/Node.h"

namespace qor::log::issue::ui {

CustomGroupNode::CustomGroupNode(std::string const& text, Guid const& imageId) : CustomBaseNode(text, imageId) {}

std::unique_ptr<node::NodeRoot<node::NodeLeafInterface>> CustomGroupNode::clone() const {
  return std::make_unique<node::Node<CustomGroupNode>>(*this);
}

}  // namespace qor::log::issue::ui
