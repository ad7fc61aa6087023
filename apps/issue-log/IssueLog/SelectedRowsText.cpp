/*
 * Turns the selected rows of a list into tab-separated lines by picking the shown columns once and
 * then reading the cells row by row.
 */
#include "IssueLog/SelectedRowsText.h"

#include <vector>

namespace qor::issuelog {

namespace {

std::string trimmed(std::string const& text) {
  std::size_t const first = text.find_first_not_of(" \t");
  if (first == std::string::npos) {
    return {};
  }
  std::size_t const last = text.find_last_not_of(" \t");
  // "  a b\t" has first 2 and last 4, so the three characters "a b" are left.
  return text.substr(first, last - first + 1);
}

}  // namespace

std::string SelectedRowsText::of(ui::ListControl& list) {
  std::vector<std::size_t> columns;
  for (std::size_t column = 0; column < list.getColumnCount(); ++column) {
    if (list.isColumnNameShown(column)) {
      columns.push_back(column);
    }
  }
  std::string out;
  for (std::size_t const row : list.getSelectedItems()) {
    std::string line;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      // Cell texts come from the panel's cache: tabs or line breaks inside would break the lines.
      std::string cell = trimmed(list.itemTextGet(ui::ItemInfo{row, columns[i]}));
      for (char& c : cell) {
        if (c == '\t' || c == '\n' || c == '\r') {
          c = ' ';
        }
      }
      // An empty cell still gets its tab, so the cells after it keep their column.
      line += (i > 0 ? "\t" : "") + cell;
    }
    out += line + "\n";
  }
  return out;
}

}  // namespace qor::issuelog
