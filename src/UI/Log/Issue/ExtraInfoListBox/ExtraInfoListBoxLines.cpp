/*
 * Composes each line on request: text() finds the issue text and count by index, and format()
 * joins them.
 */
#include "QorIssueUi/UI/Log/Issue/ExtraInfoListBox/ExtraInfoListBoxLines.h"

#include <utility>

namespace qor::log::issue::ui {

ExtraInfoListBoxLines::ExtraInfoListBoxLines(std::shared_ptr<Texts const> texts, std::vector<Line> lines,
                                             std::string label)
    : m_texts(std::move(texts)), m_lines(std::move(lines)), m_label(std::move(label)) {}

void ExtraInfoListBoxLines::format(std::string& line, std::string const& text, std::size_t count,
                                   std::string const& label) {
  // Assignment discards what the caller left in the string, so one buffer can serve many calls.
  line = text;
  // Count 3 with label "objects" appends " (3 objects)"; 0 and 1 append nothing.
  if (count > 1) {
    line += " (";
    line += std::to_string(count);
    line += ' ';
    line += label;
    line += ')';
  }
}

std::string ExtraInfoListBoxLines::text(std::size_t index) const {
  std::string line;
  // Neither look-up checks the index, so it must be below size().
  format(line, issueText(index), m_lines[index].count, m_label);
  return line;
}

}  // namespace qor::log::issue::ui
