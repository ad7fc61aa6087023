/*
 * Builds, copies and queries the grouping levels of the issue tree, where m_type decides which
 * criteria field m_key goes into.
 */
#include "QorIssueUi/UI/Log/Issue/InternalNode.h"

#include "QorIssueUi/Core/Node/Node.h"

namespace qor::log::issue::ui {

InternalNode::InternalNode(std::string const& text, Guid const& imageId, Guid const& key, InternalNodeType type)
    : BaseNode(text, imageId), m_key(key), m_type(type) {}

std::unique_ptr<node::NodeRoot<node::NodeLeafInterface>> InternalNode::clone() const {
  return std::make_unique<node::Node<InternalNode>>(*this);
}

// Overwrites the field of its level, then lets BaseNode add its part; a group has no key to
// contribute.
void InternalNode::updateCriteria(IssueCollectCriteria& criteria) const {
  switch (m_type) {
    case InternalNodeType::SystemInstance:
      criteria.systemInstanceGuid = m_key;
      break;
    case InternalNodeType::Action:
      criteria.actionGuid = m_key;
      break;
    case InternalNodeType::Group:
      break;
  }
  BaseNode::updateCriteria(criteria);
}

// Fills the field only while it is empty: with action A already set, a node keyed B leaves A,
// where updateCriteria would assign B. BaseNode is not called here.
void InternalNode::updateCriteriaBelowAncestors(IssueCollectCriteria& criteria) const {
  switch (m_type) {
    case InternalNodeType::SystemInstance:
      if (!criteria.systemInstanceGuid) {
        criteria.systemInstanceGuid = m_key;
      }
      break;
    case InternalNodeType::Action:
      if (!criteria.actionGuid) {
        criteria.actionGuid = m_key;
      }
      break;
    case InternalNodeType::Group:
      break;
  }
}

}  // namespace qor::log::issue::ui
