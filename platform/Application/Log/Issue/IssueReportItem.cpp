/*
 * Answers report queries from one shared issue, read afresh at each call, so later changes to it
 * show up.
 */
#include "QorIssueUi/Application/Log/Issue/IssueReportItem.h"

#include <utility>

namespace qor::log::issue {

IssueReportItem::IssueReportItem(std::shared_ptr<IssueInstance> issue) : m_issue(std::move(issue)) {}

std::vector<ObjectIdentifier> IssueReportItem::getAssociatedObjects() const {
  // A null issue gives the same empty list as an issue without objects.
  return m_issue ? m_issue->objects : std::vector<ObjectIdentifier>{};
}

std::optional<std::string> IssueReportItem::getProfessionDescription(ObjectIdentifier const& /*object*/) const {
  return std::nullopt;
}

// The category carries only a model Guid, so there is no name to give.
std::optional<std::string> IssueReportItem::getModelName() const { return std::nullopt; }

std::optional<Guid> IssueReportItem::getSystemTypeGuid() const {
  if (!m_issue || !m_issue->category) {
    return std::nullopt;
  }
  // A null Guid in the category comes back as a set value, not as empty.
  return m_issue->category->systemTypeGuid;
}

std::optional<Guid> IssueReportItem::getSystemInstanceGuid() const {
  if (!m_issue || !m_issue->category) {
    return std::nullopt;
  }
  return m_issue->category->systemInstanceGuid;
}

std::optional<datetime::DateTime> IssueReportItem::getTimeStamp() const {
  if (!m_issue) {
    return std::nullopt;
  }
  return m_issue->timeStamp;
}

}  // namespace qor::log::issue
