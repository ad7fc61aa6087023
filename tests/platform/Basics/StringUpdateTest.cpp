#include "QorIssueUi/Qor/String/StringUpdate.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace str::details {
namespace {

// Runs the copy over a heap block of exactly the input's size, so the address sanitizer catches
// any read past `length`.
std::string foldExact(std::string const& text, int mode = 0) {
  auto const buffer = std::make_unique<char[]>(text.size());
  std::memcpy(buffer.get(), text.data(), text.size());
  return stringUpdate(buffer.get(), text.size(), mode);
}

std::string utf8(char32_t cp) {
  std::string text;
  if (cp < 0x80) {
    text += static_cast<char>(cp);
  } else {
    text += static_cast<char>(0xC0 | (cp >> 6));
    text += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return text;
}

struct Case {
  char const* why;
  std::string text;
  std::string folded;
};

void expectFolds(std::vector<Case> const& cases) {
  for (Case const& c : cases) {
    EXPECT_EQ(foldExact(c.text), c.folded) << c.why;
  }
}

TEST(StringUpdateTest, FoldsAsciiLetters) {
  expectFolds({
      {"letters and the neighbours of A-Z and a-z", "Hello World @[`{ 09", "hello world @[`{ 09"},
      {"long enough for whole words", "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz 0123456789",
       "abcdefghijklmnopqrstuvwxyz abcdefghijklmnopqrstuvwxyz 0123456789"},
      {"word path followed by a short tail", "QUICK BROWN FOX", "quick brown fox"},
      {"one byte", "Q", "q"},
  });
}

TEST(StringUpdateTest, FoldsEveryAsciiByteLikeTheCLocale) {
  // All 128 bytes in one text: the word path sees every value in every byte lane.
  for (std::size_t shift = 0; shift < 8; ++shift) {
    std::string text(shift, 'x');
    std::string expected(shift, 'x');
    for (int byte = 0; byte < 0x80; ++byte) {
      text += static_cast<char>(byte);
      expected += static_cast<char>(std::tolower(byte));
    }
    EXPECT_EQ(foldExact(text), expected) << "shift " << shift;
  }
}

TEST(StringUpdateTest, FoldsLatin1Letters) {
  expectFolds({
      {"umlauts", "ÄÖÜ äöü", "äöü äöü"},
      {"range ends", "ÀÁ ÝÞ", "àá ýþ"},
      {"slashed o", "Ø ø", "ø ø"},
      {"multiplication and division signs are no letters", "× ÷", "× ÷"},
      {"sharp s and y with diaeresis are lower case already", "ß ÿ", "ß ÿ"},
      {"micro sign, symbols and no-break space stay", "µ © \u00a0 ¿", "µ © \u00a0 ¿"},
  });
}

TEST(StringUpdateTest, FoldsLatinExtendedALetters) {
  expectFolds({
      {"even/odd pairs below U+0130", "ĀĂĄĆČĎĐĒĚĞĠĦĨĪĮ", "āăąćčďđēěğġħĩīį"},
      {"ligature ij and the pairs up to U+0137", "ĲĴĶ", "ĳĵķ"},
      {"odd/even pairs U+0139..U+0148", "ĹĻĽĿŁŃŅŇ", "ĺļľŀłńņň"},
      {"even/odd pairs U+014A..U+0177", "ŊŌŐŒŔŘŚŞŠŢŤŦŨŪŮŰŲŴŶ", "ŋōőœŕřśşšţťŧũūůűųŵŷ"},
      {"odd/even pairs U+0179..U+017E", "ŹŻŽ", "źżž"},
      {"Y with diaeresis folds into Latin-1", "Ÿ", "ÿ"},
      {"capital I with dot folds to plain i", "İstanbul", "istanbul"},
      {"dotless i, kra and 'n have no pair", "ı ĸ ŉ", "ı ĸ ŉ"},
      {"long s folds to s", "ſ", "s"},
      {"lower case letters stay", "łœžſ", "łœžs"},
  });
}

TEST(StringUpdateTest, UpperAndLowerCaseLettersOfLatinBlocksMatch) {
  // Every code point of U+00C0..U+017F and its upper-case partner fold alike, and folding twice
  // changes nothing, so a folded search text always finds a folded row text.
  for (char32_t cp = 0xC0; cp <= 0x17F; ++cp) {
    std::string const once = foldExact(utf8(cp));
    EXPECT_EQ(foldExact(once), once) << std::hex << static_cast<unsigned>(cp);
  }
  std::vector<std::pair<std::string, std::string>> const pairs{{"Ä", "ä"}, {"Ø", "ø"}, {"Ł", "ł"},
                                                               {"Œ", "œ"}, {"Ÿ", "ÿ"}, {"Ž", "ž"},
                                                               {"Þ", "þ"}, {"İ", "i"}, {"I", "i"}};
  for (auto const& [upper, lower] : pairs) {
    EXPECT_EQ(foldExact(upper), foldExact(lower)) << upper;
  }
}

TEST(StringUpdateTest, LeavesOtherScriptsAndMixedTextIntact) {
  expectFolds({
      {"mixed text", "Grüße aus KÖLN, Łódź!", "grüße aus köln, łódź!"},
      {"Greek, Cyrillic and CJK are copied unchanged", "ΑΒΓ Жж 日本 €", "ΑΒΓ Жж 日本 €"},
      {"four-byte sequences survive", "A\U0001F600B", "a\U0001F600b"},
  });
}

TEST(StringUpdateTest, CopiesInvalidUtf8ByteByByte) {
  expectFolds({
      {"truncated two-byte sequence at the end", "AB\xC3", "ab\xC3"},
      {"truncated three-byte sequence at the end", "X\xE2\x82", "x\xE2\x82"},
      {"lone lead at the end after a letter", "Ä\xC4", "ä\xC4"},
      {"stray continuation in the middle",
       "A\x84"
       "B",
       "a\x84"
       "b"},
      {"lead followed by ASCII",
       "\xC3"
       "A",
       "\xC3"
       "a"},
      {"lead followed by another lead", "\xC3\xC3\x84", "\xC3\xC3\xA4"},
      {"overlong 'A' is not folded", "\xC1\x81 \xC0\x80Z", "\xC1\x81 \xC0\x80z"},
      {"surrogate half", "\xED\xA0\x80X", "\xED\xA0\x80x"},
      {"truncated four-byte sequence before a letter", "\xF0\x9F\xC3\x84", "\xF0\x9F\xC3\xA4"},
      {"bytes that never occur in UTF-8", "\xFF\xFE\xC3\x96", "\xFF\xFE\xC3\xB6"},
      {"invalid bytes inside a long ASCII run", "ABCDEFG\x80HIJKLMNOP\xC3QRSTUVW",
       "abcdefg\x80hijklmnop\xC3qrstuvw"},
  });
}

TEST(StringUpdateTest, StopsAtLengthEvenInsideASequence) {
  std::string const buffer =
      "ABCDEFGHIJ\xC3\x84"
      "K";
  // A length that cuts through a word, ends right after a lead, or is zero.
  EXPECT_EQ(stringUpdate(buffer.data(), 7), "abcdefg");
  EXPECT_EQ(stringUpdate(buffer.data(), 11), "abcdefghij\xC3");
  EXPECT_EQ(stringUpdate(buffer.data(), 12), "abcdefghij\xC3\xA4");
  EXPECT_EQ(stringUpdate(buffer.data() + 10, 1), "\xC3");
  EXPECT_EQ(stringUpdate(buffer.data(), 0), "");
}

TEST(StringUpdateTest, NullTextGivesEmptyResult) {
  EXPECT_EQ(stringUpdate(nullptr, 0), "");
  EXPECT_EQ(stringUpdate(nullptr, 0, 3), "");
}

TEST(StringUpdateTest, OtherModesCopyUnchanged) {
  for (int const mode : {1, 2, -1}) {
    EXPECT_EQ(foldExact("ÄBC xyz \xC3", mode), "ÄBC xyz \xC3") << mode;
  }
}

}  // namespace
}  // namespace str::details
