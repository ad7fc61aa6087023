#include "UI/Log/Issue/MessageNode.h"

#include "Application/Log/Issue/IssueReportItem.h"
#include "Core/Node/Node.h"

#include <stdexcept>
#include <utility>

namespace qor::log::issue::ui {

MessageNode::MessageNode(std::shared_ptr<Category const> const& category, std::string const& text,
                         Guid const& imageId)
    : BaseNode(text, imageId), m_pCategory(category) {}

// Taking a const rvalue can only copy; it exists so callers passing temporaries pick a
// constructor without ambiguity.
MessageNode::MessageNode(std::shared_ptr<Category const> const&& category, std::string const& text,
                         Guid const& imageId)
    : BaseNode(text, imageId), m_pCategory(category) {}

MessageNode::MessageNode(MessageNode const& other) = default;

MessageNode::MessageNode(MessageNode&& other) noexcept
    : BaseNode(std::move(other)), m_pCategory(std::move(other.m_pCategory)) {}

MessageNode::~MessageNode() = default;

std::unique_ptr<node::NodeRoot<node::NodeLeafInterface>> MessageNode::clone() const {
  return std::make_unique<node::Node<MessageNode>>(*this);
}

Category const& MessageNode::category() const {
  if (!m_pCategory) {
    throw std::runtime_error("Message object not set.");
  }
  return *m_pCategory;
}

bool MessageNode::hasRelationToReportItems(std::vector<std::unique_ptr<ReportItemInterface>> const& reportItems) const {
  IssueCollectCriteria criteria;
  updateCriteria(criteria);
  if (criteria.isEmpty()) {
    return false;
  }
  for (auto const& item : reportItems) {
    auto const* const issueItem = dynamic_cast<IssueReportItem const*>(item.get());
    if (issueItem == nullptr || !issueItem->issue() || !issueItem->issue()->category) {
      continue;
    }
    if (criteria.matches(*issueItem->issue()->category)) {
      return true;
    }
  }
  return false;
}

void MessageNode::updateCriteria(IssueCollectCriteria& criteria) const {
  if (m_pCategory) {
    criteria.messageGuid = m_pCategory->messageGuid;
    criteria.actionGuid = m_pCategory->actionGuid;
    criteria.systemInstanceGuid = m_pCategory->systemInstanceGuid;
  }
  BaseNode::updateCriteria(criteria);
}

bool MessageNode::operator==(MessageNode const& other) const {
  if (!BaseNode::operator==(other)) {
    return false;
  }
  if (!m_pCategory || !other.m_pCategory) {
    return m_pCategory == other.m_pCategory;
  }
  return m_pCategory->messageGuid == other.m_pCategory->messageGuid;
}

}  // namespace qor::log::issue::ui
