/*
 * Maps each handled attribute to a fixed English header; the switch has no default, so a compiler
 * that checks enum switches can point out an enumerator added later without a name.
 */
#include "Host/ColumnNames.h"

namespace qor::host {

std::optional<std::string> columnNameOf(log::issue::IssueObjectAttribute attribute) {
  using log::issue::IssueObjectAttribute;
  switch (attribute) {
    case IssueObjectAttribute::TypeIcon:
      return "Type";
    case IssueObjectAttribute::ObjectName:
      return "Object";
    case IssueObjectAttribute::Description:
      return "Description";
    case IssueObjectAttribute::ReadState:
      return "Read";
    case IssueObjectAttribute::Profession:
      return "Profession";
    case IssueObjectAttribute::Model:
      return "Model";
    case IssueObjectAttribute::SystemType:
      return "System type";
    case IssueObjectAttribute::SystemInstance:
      return "System";
    case IssueObjectAttribute::TimeStamp:
      return "Time";
  }
  // Reached only by a value without a case above, which then has no header.
  return std::nullopt;
}

}  // namespace qor::host
