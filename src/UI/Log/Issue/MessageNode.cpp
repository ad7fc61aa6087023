/*
 * Ties an issue tree node to its category and decides whether report items relate to it. The
 * category's Guids go into collect criteria, which are then matched against the categories of the
 * report items. Criteria are filled in two ways: updateCriteria writes the category's keys and
 * then lets BaseNode continue, while updateCriteriaBelowAncestors takes criteria already holding
 * the ancestors' keys and fills only the gaps. A node without a category adds no keys of its own.
 */
#include "QorIssueUi/UI/Log/Issue/MessageNode.h"

#include "QorIssueUi/Core/Node/Node.h"
#include "QorIssueUi/UI/Log/Issue/ReportItemCategories.h"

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

// The moved-from node is left without a category, so its category() throws afterwards.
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
  return hasRelationToReportItemCategories(criteria, ReportItemCategories(reportItems));
}

bool MessageNode::hasRelationToReportItemCategories(IssueCollectCriteria const& criteria,
                                                    ReportItemCategories const& categories) const {
  return !criteria.isEmpty() && categories.anyMatches(criteria);
}

void MessageNode::updateCriteria(IssueCollectCriteria& criteria) const {
  if (m_pCategory) {
    criteria.messageGuid = m_pCategory->messageGuid;
    criteria.actionGuid = m_pCategory->actionGuid;
    criteria.systemInstanceGuid = m_pCategory->systemInstanceGuid;
  }
  // Runs last so that keys set there replace the category's; called first, it would have them
  // overwritten.
  BaseNode::updateCriteria(criteria);
}

void MessageNode::updateCriteriaBelowAncestors(IssueCollectCriteria& criteria) const {
  if (!m_pCategory) {
    return;
  }
  // With messageGuid already set and actionGuid not, the first is kept and only the second comes
  // from the category.
  if (!criteria.messageGuid) {
    criteria.messageGuid = m_pCategory->messageGuid;
  }
  if (!criteria.actionGuid) {
    criteria.actionGuid = m_pCategory->actionGuid;
  }
  if (!criteria.systemInstanceGuid) {
    criteria.systemInstanceGuid = m_pCategory->systemInstanceGuid;
  }
}

bool MessageNode::operator==(MessageNode const& other) const {
  if (!BaseNode::operator==(other)) {
    return false;
  }
  // Two nodes without a category are equal, one with and one without are not; this also guards the
  // dereferences below.
  if (!m_pCategory || !other.m_pCategory) {
    return m_pCategory == other.m_pCategory;
  }
  // The action and system instance Guids play no part in this comparison.
  return m_pCategory->messageGuid == other.m_pCategory->messageGuid;
}

}  // namespace qor::log::issue::ui
