#pragma once

#include <string>

namespace qor::ui::headless {

// How the headless controls print a text: on one line. A line break inside it (from a project
// file or a command line) is shown as the escape a terminal would show for it, so that it cannot
// pass for a line of its own.
class HeadlessText {
 public:
  static std::string oneLine(std::string text);
};

}  // namespace qor::ui::headless
