#pragma once

#include "IssueLog/ProjectIndex.h"
#include "QorIssueUi/Application/Log/Issue/IssueReportAttributeGetterInterface.h"

#include <memory>

namespace qor::issuelog {

// Column names and cell texts of the issue list from the project file: the object's name and
// profession, the issue's text, the model, system type and system of its category, and its
// time (UTC). The type-icon and read-state columns carry no text: the list draws them.
class HostAttributeGetter : public log::issue::IssueReportAttributeGetterInterface {
 public:
  explicit HostAttributeGetter(std::shared_ptr<ProjectIndex const> project);

  [[nodiscard]] std::optional<std::string> attributeNameGet(
      log::issue::IssueObjectAttribute attribute) const override;
  [[nodiscard]] std::optional<std::string> attributeValueGet(
      log::issue::ReportItemInterface const& item, log::issue::IssueObjectAttribute attribute,
      Guid const& objectGuid, std::optional<Guid> const& furtherGuid, std::optional<Guid> const& extra1,
      std::optional<Guid> const& extra2) const override;

  // "2024-05-14 09:30:00"; empty for the time 0 (an issue without time).
  [[nodiscard]] static std::string timeText(double secondsSinceEpoch);

 private:
  std::shared_ptr<ProjectIndex const> m_project;
};

}  // namespace qor::issuelog
