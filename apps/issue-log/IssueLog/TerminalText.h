#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qor::issuelog {

// Texts from outside (the project file, the command line) on their way to a terminal: control
// characters would move the cursor, recolour or retitle the terminal, or hide what follows, so
// they are shown as escapes instead, and an argument echoed in a message is cut to a readable
// length.
class TerminalText {
 public:
  // The most code points of an outside text a message quotes, as the project-file loader does.
  static constexpr std::size_t kQuotedCodePoints = 48;

  // `text` with every control character written as an escape: "\x1B" for C0 controls and DEL
  // (newlines too, unless `keepNewlines`), "\u009B" for C1 controls, and "\xFF" for each byte that
  // is not part of valid UTF-8. Printable text, tabs excepted, stays as it is.
  [[nodiscard]] static std::string escaped(std::string_view text, bool keepNewlines = false);

  // `text` in double quotes, escaped, cut after kQuotedCodePoints code points with "..." and the
  // full length in bytes when it is longer.
  [[nodiscard]] static std::string quoted(std::string_view text);

  // A path for a message: escaped, and when longer than `maxCodePoints`, its end (where the file
  // name is) after "...".
  [[nodiscard]] static std::string path(std::string_view path, std::size_t maxCodePoints = 160);
};

}  // namespace qor::issuelog
