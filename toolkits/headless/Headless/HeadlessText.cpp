/*
 * Replaces each newline in a text with the four characters \x0A, leaving the rest unchanged.
 */
#include "QorIssueUi/Headless/HeadlessText.h"

namespace qor::ui::headless {

std::string HeadlessText::oneLine(std::string text) {
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at)) {
    text.replace(at, 1, "\\x0A");
  }
  return text;
}

}  // namespace qor::ui::headless
