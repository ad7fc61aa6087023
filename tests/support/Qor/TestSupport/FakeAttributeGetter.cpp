/*
 * Supplies predictable attribute names and values to tests. A name comes from the map or is
 * generated; a value comes from the test's function if set, then from the issue text for
 * descriptions, then from the generated form.
 */
#include "Qor/TestSupport/FakeAttributeGetter.h"

#include "QorIssueUi/Application/Log/Issue/IssueReportItem.h"

namespace qor::test {

std::optional<std::string> FakeAttributeGetter::attributeNameGet(log::issue::IssueObjectAttribute attribute) const {
  auto const it = names.find(attribute);
  // An entry holding nullopt is returned as such, so a test can give an attribute no name.
  if (it != names.end()) {
    return it->second;
  }
  return "A" + std::to_string(static_cast<int>(attribute));
}

std::optional<std::string> FakeAttributeGetter::attributeValueGet(log::issue::ReportItemInterface const& item,
                                                                  log::issue::IssueObjectAttribute attribute,
                                                                  Guid const& objectGuid,
                                                                  std::optional<Guid> const& /*furtherGuid*/,
                                                                  std::optional<Guid> const& /*extra1*/,
                                                                  std::optional<Guid> const& /*extra2*/) const {
  // Counts before any branch, so values supplied by valueFunction are included.
  ++valueCalls;
  if (valueFunction) {
    return valueFunction(item, attribute, objectGuid);
  }
  if (attribute == log::issue::IssueObjectAttribute::Description) {
    // Other item types make the cast null and fall through to the generated value; an
    // IssueReportItem without an issue gives an empty text.
    if (auto const* issueItem = dynamic_cast<log::issue::IssueReportItem const*>(&item)) {
      return issueItem->issue() ? issueItem->issue()->text : std::string();
    }
  }
  return std::to_string(static_cast<int>(attribute)) + ":" + std::to_string(objectGuid.data1);
}

}  // namespace qor::test
