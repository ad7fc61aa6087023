#pragma once

#include "QorIssueUi/Application/Log/Issue/IssueObjectAttribute.h"
#include "QorIssueUi/Application/Log/Issue/ReportItemInterface.h"
#include "QorIssueUi/Qor/Id/Guid.h"

#include <optional>
#include <string>

namespace qor::log::issue {

// Names and values of report attributes, supplied by the host.
class IssueReportAttributeGetterInterface {
public:
  virtual ~IssueReportAttributeGetterInterface() = default;
  // Column header name of `attribute`, or nothing.
  [[nodiscard]] virtual std::optional<std::string> attributeNameGet(IssueObjectAttribute attribute) const = 0;
  // Text of `attribute` for the object `objectGuid` (with its optional further Guid) of `item`.
  [[nodiscard]] virtual std::optional<std::string> attributeValueGet(ReportItemInterface const& item,
                                                                     IssueObjectAttribute attribute,
                                                                     Guid const& objectGuid,
                                                                     std::optional<Guid> const& furtherGuid,
                                                                     std::optional<Guid> const& extra1,
                                                                     std::optional<Guid> const& extra2) const = 0;
};

}  // namespace qor::log::issue
