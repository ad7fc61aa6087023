#pragma once

#include "QorIssueUi/Application/Log/Issue/IssueReportAttributeGetterInterface.h"

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace qor::test {

// Attribute names and values for tests. Names: "A<n>" for attribute n unless set in `names`.
// Values: `valueFunction` when set; otherwise "<n>:<object data1>" (e.g. "1:7" for attribute 1 of
// object 7) and, for the description attribute, the issue text of an IssueReportItem.
class FakeAttributeGetter : public log::issue::IssueReportAttributeGetterInterface {
public:
  std::map<log::issue::IssueObjectAttribute, std::optional<std::string>> names;
  std::function<std::optional<std::string>(log::issue::ReportItemInterface const&, log::issue::IssueObjectAttribute,
                                           Guid const&)>
      valueFunction;
  mutable int valueCalls = 0;  // how many values were asked for (tests of laziness)

  [[nodiscard]] std::optional<std::string> attributeNameGet(log::issue::IssueObjectAttribute attribute) const override;
  [[nodiscard]] std::optional<std::string> attributeValueGet(log::issue::ReportItemInterface const& item,
                                                             log::issue::IssueObjectAttribute attribute,
                                                             Guid const& objectGuid,
                                                             std::optional<Guid> const& furtherGuid,
                                                             std::optional<Guid> const& extra1,
                                                             std::optional<Guid> const& extra2) const override;
};

}  // namespace qor::test
