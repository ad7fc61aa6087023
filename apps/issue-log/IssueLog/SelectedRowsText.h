#pragma once

#include "QorIssueUi/Qor/Ui/ListControl.h"

#include <string>

namespace qor::issuelog {

// What Ctrl+C copies from a list: one line per selected row (ascending), the texts of the
// columns whose name the header shows, trimmed and joined by tabs. The owner-drawn type icon
// and read-state columns carry no text and are left out.
class SelectedRowsText {
 public:
  [[nodiscard]] static std::string of(ui::ListControl& list);
  // The same after a header line of the columns' names (nothing without a selected row): what the
  // window's Ctrl+C copies, so that a spreadsheet takes the rows with their titles.
  [[nodiscard]] static std::string withHeader(ui::ListControl& list);
};

}  // namespace qor::issuelog
