/*
 * Builds tab-separated text from the selected rows of a list control. Header and rows both take
 * their columns from namedColumns and clean each text with trimmed and oneLine, so titles and
 * cells line up.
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
  // For "  ab " first is 2 and last is 3, which gives two characters.
  return text.substr(first, last - first + 1);
}

std::vector<std::size_t> namedColumns(ui::ListControl& list) {
  std::vector<std::size_t> columns;
  for (std::size_t column = 0; column < list.getColumnCount(); ++column) {
    if (list.isColumnNameShown(column)) {
      columns.push_back(column);
    }
  }
  return columns;
}

std::string oneLine(std::string cell) {
  // Cell texts come from the panel's cache: tabs or line breaks inside would break the lines.
  for (char& c : cell) {
    // Replaced one for one: "\r\n" becomes two spaces.
    if (c == '\t' || c == '\n' || c == '\r') {
      c = ' ';
    }
  }
  return cell;
}

}  // namespace

std::string SelectedRowsText::withHeader(ui::ListControl& list) {
  std::string const rows = of(list);
  // Each selected row ends in a line break even when its cells are blank, so empty means no
  // selection.
  if (rows.empty()) {
    return rows;
  }
  std::string header;
  std::vector<std::size_t> const columns = namedColumns(list);
  for (std::size_t i = 0; i < columns.size(); ++i) {
    header += (i > 0 ? "\t" : "") + oneLine(trimmed(list.columnHeaderTextGet(columns[i])));
  }
  return header + "\n" + rows;
}

std::string SelectedRowsText::of(ui::ListControl& list) {
  std::vector<std::size_t> const columns = namedColumns(list);
  std::string out;
  for (std::size_t const row : list.getSelectedItems()) {
    std::string line;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      // An empty cell still gets its tab, which keeps later columns in place.
      line += (i > 0 ? "\t" : "") + oneLine(trimmed(list.itemTextGet(ui::ItemInfo{row, columns[i]})));
    }
    out += line + "\n";
  }
  return out;
}

}  // namespace qor::issuelog
