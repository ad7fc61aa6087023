/*
 * Answers the cell texts of an issue row from the issue itself, the object's Guid and the
 * generator's naming scheme. The concrete issue is reached by a cast, and its category's system
 * instance number then decides the profession, system type and system instance texts.
 */
#include "Qor/Bench/BenchAttributeGetter.h"

#include "Host/ColumnNames.h"
#include "Qor/Bench/IssueSetGenerator.h"
#include "QorIssueUi/Application/Log/Issue/IssueReportItem.h"

namespace qor::bench {

using log::issue::IssueObjectAttribute;

std::optional<std::string> BenchAttributeGetter::attributeNameGet(IssueObjectAttribute attribute) const {
  return host::columnNameOf(attribute);
}

std::optional<std::string> BenchAttributeGetter::attributeValueGet(
    log::issue::ReportItemInterface const& item, IssueObjectAttribute attribute, Guid const& objectGuid,
    std::optional<Guid> const& /*furtherGuid*/, std::optional<Guid> const& /*extra1*/,
    std::optional<Guid> const& /*extra2*/) const {
  // An item of another type, or one without an issue, leaves issue null; the cases below then
  // answer empty text rather than dereferencing it.
  auto const* const issueItem = dynamic_cast<log::issue::IssueReportItem const*>(&item);
  auto const* const issue = issueItem != nullptr ? issueItem->issue().get() : nullptr;
  // Guid numbers start at 1 and the generator's at 0, so data1 of 3 means system 2. Without an
  // issue or category the system columns use system 0.
  std::uint32_t const system =
      issue != nullptr && issue->category ? issue->category->systemInstanceGuid.data1 - 1 : 0;
  switch (attribute) {
    case IssueObjectAttribute::ObjectName:
      return objectGuid.isNull() ? std::string() : IssueSetGenerator::objectName(objectGuid.data1);
    case IssueObjectAttribute::Description:
      return issue != nullptr ? issue->text : std::string();
    case IssueObjectAttribute::Profession:
      return IssueSetGenerator::professionName(IssueSetGenerator::systemTypeOf(system));
    case IssueObjectAttribute::Model:
      return "Building A";
    case IssueObjectAttribute::SystemType:
      return IssueSetGenerator::systemTypeName(IssueSetGenerator::systemTypeOf(system));
    case IssueObjectAttribute::SystemInstance:
      return IssueSetGenerator::systemInstanceName(system);
    case IssueObjectAttribute::TimeStamp:
      return issue != nullptr ? issue->timeStamp.toIso8601Utc() : std::string();
    case IssueObjectAttribute::TypeIcon:
    case IssueObjectAttribute::ReadState:
      break;
  }
  // No value means the column has no text at all, unlike the empty string given for a missing
  // issue or null object.
  return std::nullopt;
}

}  // namespace qor::bench
