/*
 * Supplies the report items the list asks its host for, by wrapping the issue instances of a row:
 * one item for each instance, or a single item for the first.
 */
#include "Log/Issue/ListControl/TestIssueListControl.h"

#include "QorIssueUi/Application/Log/Issue/IssueReportItem.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlItem.h"

namespace qor::test {

std::vector<std::unique_ptr<log::issue::ReportItemInterface>> TestIssueListControl::getReportItemsForItem(
    std::size_t index) {
  std::vector<std::unique_ptr<log::issue::ReportItemInterface>> items;
  // A row of another type, like a row without instances, gives an empty vector.
  if (auto const* const row =
          dynamic_cast<log::issue::ui::ListControlItem const*>(&content().itemFromIndex(index))) {
    for (auto const& issue : row->issueInstances()) {
      items.push_back(std::make_unique<log::issue::IssueReportItem>(issue));
    }
  }
  return items;
}

std::unique_ptr<log::issue::ReportItemInterface> TestIssueListControl::createReportItem(
    log::issue::ui::ListControlItemInterface const& item) {
  // Counted before the check, so calls that return null count as well.
  ++reportItemsCreated;
  auto const* const row = dynamic_cast<log::issue::ui::ListControlItem const*>(&item);
  if (row == nullptr || row->issueInstances().empty()) {
    return nullptr;
  }
  // First in the row's own order, which goes by address and not by insertion.
  return std::make_unique<log::issue::IssueReportItem>(*row->issueInstances().begin());
}

}  // namespace qor::test
