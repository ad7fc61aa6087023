#pragma once

#include "QorIssueUi/Qor/Ui/ListBoxLines.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace qor::log::issue::ui {

// The lines of the extra info list box as handed to the toolkit: line i is the text
// texts()[lines()[i].text], followed by " (n label)" when n, its count, is above one. The line is
// made only when the toolkit asks for it (the rows it paints), so that showing a hundred thousand
// texts costs no string per line. The texts are shared, so that lines derived from these (some
// counts lowered, some lines dropped) copy no text. Never changes once made.
class ExtraInfoListBoxLines final : public qor::ui::ListBoxLines {
 public:
  using Texts = std::vector<std::string>;
  struct Line {
    std::size_t text;   // into texts()
    std::size_t count;  // instances of the text
  };

  // `texts` not null; every line's text below its size.
  ExtraInfoListBoxLines(std::shared_ptr<Texts const> texts, std::vector<Line> lines, std::string label);

  // The line as shown.
  static void format(std::string& line, std::string const& text, std::size_t count, std::string const& label);

  [[nodiscard]] std::size_t size() const override { return m_lines.size(); }
  [[nodiscard]] std::string text(std::size_t index) const override;

  // The issue text of line `index` (below size()), without the count.
  [[nodiscard]] std::string const& issueText(std::size_t index) const {
    return (*m_texts)[m_lines[index].text];
  }
  [[nodiscard]] std::size_t count(std::size_t index) const { return m_lines[index].count; }
  [[nodiscard]] std::shared_ptr<Texts const> const& texts() const { return m_texts; }
  [[nodiscard]] std::vector<Line> const& lines() const { return m_lines; }
  [[nodiscard]] std::string const& label() const { return m_label; }

 private:
  std::shared_ptr<Texts const> m_texts;
  std::vector<Line> m_lines;
  std::string m_label;
};

}  // namespace qor::log::issue::ui
