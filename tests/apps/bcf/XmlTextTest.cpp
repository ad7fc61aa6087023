/*
 * Compares XmlText's results with fixed byte strings: a table of inputs with their expected
 * sanitized form, and a few strings for the test of blankness.
 */
#include "QorIssueUi/Bcf/XmlText.h"

#include <gtest/gtest.h>

#include <string>

namespace qor::bcf {
namespace {

using namespace std::string_literals;

struct SanitizeCase {
  char const* what;
  // A std::string, unlike a character pointer, can carry the NUL byte that one of the cases needs
  // in its middle.
  std::string input;
  std::string expected;
};

TEST(XmlTextTest, SanitizedKeepsWhatXmlCarriesDropsForbiddenAndReplacesBrokenUtf8) {
  std::string const replacement = "\xEF\xBF\xBD";
  // Literals are split after a hex escape when the next letter is a hex digit: "\x01b" would be
  // read as the single byte 0x1B. The number of replacements follows the longest valid beginning
  // of a sequence. E6 97 could still become a letter, so together they give one; in E0 80 AF the
  // 80 may not follow E0, so each of the three bytes gives its own.
  SanitizeCase const cases[] = {
      {"markup characters pass (escaping is the writer's)", "<a href=\"x\">&amp;'</a>",
       "<a href=\"x\">&amp;'</a>"},
      {"tab, line feed, carriage return pass", "a\tb\nc\rd", "a\tb\nc\rd"},
      {"two-, three-, four-byte letters pass", "W\xC3\xA4nde \xE6\x97\xA5 \xF0\x9F\x98\x80",
       "W\xC3\xA4nde \xE6\x97\xA5 \xF0\x9F\x98\x80"},
      {"C0 controls and NUL dropped",
       "a\x01"
       "b\x1F"
       "c"s +
           '\0' + "d\x0B\x0C",
       "abcd"},
      {"DEL and C1 controls are XML characters",
       "a\x7F"
       "b\xC2\x85",
       "a\x7F"
       "b\xC2\x85"},
      {"U+FFFE and U+FFFF dropped, U+FFFD kept",
       "a\xEF\xBF\xBE"
       "b\xEF\xBF\xBF"
       "c\xEF\xBF\xBD",
       "abc" + replacement},
      {"stray continuation byte",
       "a\x80"
       "b",
       "a" + replacement + "b"},
      {"lead byte never valid",
       "a\xFF"
       "b\xC0\xAF",
       "a" + replacement + "b" + replacement + replacement},
      {"overlong three-byte form", "\xE0\x80\xAF", replacement + replacement + replacement},
      {"encoded surrogate", "\xED\xA0\x80", replacement + replacement + replacement},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", replacement + replacement + replacement + replacement},
      {"truncated sequence is one replacement",
       "a\xE6\x97"
       "b",
       "a" + replacement + "b"},
      {"truncated at the end", "a\xF0\x9F\x98", "a" + replacement},
      {"empty", "", ""},
  };
  for (SanitizeCase const& testCase : cases) {
    // EXPECT lets the remaining rows run after a mismatch, and the text tells which row failed.
    EXPECT_EQ(XmlText::sanitized(testCase.input), testCase.expected) << testCase.what;
  }
}

TEST(XmlTextTest, HasNonBlankIgnoresOnlyXmlWhiteSpace) {
  EXPECT_FALSE(XmlText::hasNonBlank(""));
  EXPECT_FALSE(XmlText::hasNonBlank(" \t\r\n "));
  EXPECT_TRUE(XmlText::hasNonBlank(" x "));
  // A no-break space is content to XML (the schemas collapse only the four white-space characters).
  EXPECT_TRUE(XmlText::hasNonBlank("\xC2\xA0"));
}

}  // namespace
}  // namespace qor::bcf
