#pragma once

#include "QorIssueUi/Application/Log/Issue/IssueReportAttributeGetterInterface.h"

namespace qor::bench {

// Column names and cell texts as a host derives them from its model: object names by kind and
// number, the issue text as description, profession and system type from the system instance,
// the time stamp in ISO form. The type icon and read-state columns are drawn, so they have no
// text.
class BenchAttributeGetter : public log::issue::IssueReportAttributeGetterInterface {
 public:
  [[nodiscard]] std::optional<std::string> attributeNameGet(
      log::issue::IssueObjectAttribute attribute) const override;
  [[nodiscard]] std::optional<std::string> attributeValueGet(
      log::issue::ReportItemInterface const& item, log::issue::IssueObjectAttribute attribute,
      Guid const& objectGuid, std::optional<Guid> const& furtherGuid, std::optional<Guid> const& extra1,
      std::optional<Guid> const& extra2) const override;
};

}  // namespace qor::bench
