/*
 * Presents one issue through the report item interface. The item shares ownership, so the issue
 * outlives its removal from the store for as long as the item exists. The getters return copies of
 * the issue's current values.
 */
#pragma once

#include "QorIssueUi/Application/Log/Issue/IssueInstance.h"
#include "QorIssueUi/Application/Log/Issue/ReportItemInterface.h"

#include <memory>

namespace qor::log::issue {

// A report item over one stored issue.
class IssueReportItem : public ReportItemInterface {
public:
  explicit IssueReportItem(std::shared_ptr<IssueInstance> issue);

  [[nodiscard]] std::vector<ObjectIdentifier> getAssociatedObjects() const override;
  [[nodiscard]] std::optional<std::string> getProfessionDescription(ObjectIdentifier const& object) const override;
  [[nodiscard]] std::optional<std::string> getModelName() const override;
  [[nodiscard]] std::optional<Guid> getSystemTypeGuid() const override;
  [[nodiscard]] std::optional<Guid> getSystemInstanceGuid() const override;
  [[nodiscard]] std::optional<datetime::DateTime> getTimeStamp() const override;

  // The issue; never null when constructed from a non-null issue.
  [[nodiscard]] std::shared_ptr<IssueInstance> const& issue() const { return m_issue; }

private:
  // issue() returns a reference to this member; copy the pointer to keep the issue beyond the
  // item's life.
  std::shared_ptr<IssueInstance> m_issue;
};

}  // namespace qor::log::issue
