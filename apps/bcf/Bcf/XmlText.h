#pragma once

#include <string>
#include <string_view>

namespace qor::bcf {

// Makes arbitrary text fit for an XML 1.0 document, where some characters cannot appear at all
// (not even as character references).
class XmlText {
 public:
  // `text` as UTF-8 that XML 1.0 can carry:
  // - characters XML 1.0 forbids (control characters other than tab, line feed and carriage return;
  //   U+FFFE, U+FFFF) are dropped: they carry no visible content and a reader could not load them;
  // - bytes that are not valid UTF-8 (stray continuation bytes, truncated or overlong sequences,
  //   encoded surrogates, values beyond U+10FFFF) become U+FFFD, one per maximal invalid run start,
  //   so that the reader sees that something was lost there rather than letters running together.
  // Everything else, including tab, line breaks and all letters, passes unchanged.
  [[nodiscard]] static std::string sanitized(std::string_view text);

  // True when `text` holds something other than XML white space (space, tab, line feed, carriage
  // return): what a non-blank string of the schemas asks for.
  [[nodiscard]] static bool hasNonBlank(std::string_view text);
};

}  // namespace qor::bcf
