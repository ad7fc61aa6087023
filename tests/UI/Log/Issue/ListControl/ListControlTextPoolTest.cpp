#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlTextPool.h"

#include "QorIssueUi/UI/Log/Issue/ListControl/NormalisedTexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace qor::log::issue::ui {
namespace {

TEST(ListControlTextPoolTest, KeepsEachTextOnceAndGivesItBack) {
  ListControlTextPool pool;
  // The empty text has a fixed id and counts as an entry, which is why the size below is 3 after
  // two more texts.
  EXPECT_EQ(pool.intern(""), ListControlTextPool::kEmptyText);
  auto const duct = pool.intern("Duct 12");
  auto const pipe = pool.intern("Pipe 12");
  EXPECT_NE(duct, pipe);
  // Built at run time, so the equal id has to come from the content and not from the address of a
  // literal.
  EXPECT_EQ(pool.intern(std::string("Duct ") + "12"), duct);
  EXPECT_EQ(pool.size(), 3U);
  EXPECT_EQ(pool.text(duct), "Duct 12");
  // Strings handed out stay in place while the pool grows.
  std::string const& shown = pool.textAsString(pipe);
  for (int i = 0; i < 100000; ++i) {
    (void)pool.intern("Text " + std::to_string(i));
  }
  // Compares addresses, since the reference would dangle if growth had moved the string.
  EXPECT_EQ(&pool.textAsString(pipe), &shown);
  EXPECT_EQ(shown, "Pipe 12");
  EXPECT_EQ(pool.text(pool.intern("Text 99999")), "Text 99999");
  EXPECT_EQ(pool.intern("Text 5"), pool.intern("Text 5"));
}

TEST(ListControlTextPoolTest, TextsLongerThanABlockAndTheTextsAfterThem) {
  ListControlTextPool pool;
  // The only part that can match stands at the very end, so the search has to cover the whole long
  // text.
  std::string const longText = std::string(300 * 1024, 'x') + "Ärger";
  auto const before = pool.intern("Before");
  auto const big = pool.intern(longText);
  auto const after = pool.intern("After Ärger");
  EXPECT_EQ(pool.text(before), "Before");
  EXPECT_EQ(pool.text(big), longText);
  EXPECT_EQ(pool.text(after), "After Ärger");
  // The needle is normalised by the caller; the pool takes it as given.
  std::string const needle = NormalisedTexts::normalised("ärger");
  EXPECT_TRUE(pool.containsNormalised(big, needle));
  EXPECT_TRUE(pool.containsNormalised(after, needle));
  EXPECT_FALSE(pool.containsNormalised(before, needle));
}

// The pool keeps no normalised copy of ASCII texts and compares their lower case on the fly;
// every kind of text must answer as normalising both sides and searching would.
TEST(ListControlTextPoolTest, SearchAgreesWithNormalisingBothSides) {
  // Mixes ASCII, letters with case pairs, letters whose case mapping can lead into ASCII, such as
  // the long s, and lone bytes that are not valid UTF-8. Joined at random, bytes can also combine:
  // C3 followed by 80 forms a valid letter.
  std::vector<std::string> const pieces{"A", "b",    "Z",    "z",    "0", " ", "-",           "Ä",
                                        "ä", "Ø",    "ß",    "Ł",    "ł", "İ", "ſ",           "S",
                                        "s", "\xC3", "\xFF", "\x80", "é", "É", "\xE2\x82\xAC"};
  // A fixed seed, so that a failure can be repeated.
  std::mt19937 random(11);
  auto const piecesText = [&](std::size_t most) {
    std::string text;
    std::size_t const count = std::uniform_int_distribution<std::size_t>(0, most)(random);
    for (std::size_t i = 0; i < count; ++i) {
      text += pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(random)];
    }
    return text;
  };
  ListControlTextPool pool;
  std::vector<std::string> texts;
  std::vector<ListControlTextPool::TextId> ids;
  for (int i = 0; i < 400; ++i) {
    // Half of them ASCII only, the case the pool treats apart.
    std::string text = piecesText(12);
    if (i % 2 == 0) {
      // The cast matters where char is signed: bytes from 0x80 up would be negative there and
      // never be erased.
      std::erase_if(text, [](char c) { return static_cast<unsigned char>(c) >= 0x80U; });
    }
    texts.push_back(text);
    ids.push_back(pool.intern(text));
  }
  for (int round = 0; round < 300; ++round) {
    // Can be empty, and an empty needle is contained in every text.
    std::string const needle = NormalisedTexts::normalised(piecesText(3));
    for (std::size_t i = 0; i < texts.size(); ++i) {
      bool const expected = NormalisedTexts::normalised(texts[i]).find(needle) != std::string::npos;
      ASSERT_EQ(pool.containsNormalised(ids[i], needle), expected)
          << "text \"" << texts[i] << "\", needle \"" << needle << "\"";
    }
  }
}

// Long ASCII texts, scanned eight characters at a time for the needle's first character: the
// answer must be that of a lower-case copy and a find, for needles at every position (the last
// ones included) and for characters that differ from the needle's only in the case bit
// ('@' and '`', '[' and '{', '0' and 0x10, ' ' and 0).
TEST(ListControlTextPoolTest, TheWordAtATimeScanOfAsciiTextsAgreesWithAPlainFind) {
  std::string const alphabet = std::string("aAbB@`[{0") + '\x10' + ' ' + '\0' + "zZ";
  std::mt19937 random(5);
  auto const pick = [&](std::size_t count) {
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
  };
  auto const lower = [](std::string text) {
    for (char& c : text) {
      c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
    }
    return text;
  };
  ListControlTextPool pool;
  std::vector<std::string> texts;
  std::vector<ListControlTextPool::TextId> ids;
  for (int i = 0; i < 600; ++i) {
    std::string text(pick(40), 'x');
    for (char& c : text) {
      c = alphabet[pick(alphabet.size())];
    }
    texts.push_back(text);
    ids.push_back(pool.intern(text));
  }
  for (int round = 0; round < 200; ++round) {
    std::string needle(1 + pick(3), 'x');
    for (char& c : needle) {
      c = lower(std::string(1, alphabet[pick(alphabet.size())])).front();
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
      bool const expected = lower(texts[i]).find(needle) != std::string::npos;
      ASSERT_EQ(pool.containsNormalised(ids[i], needle), expected) << "text " << i << ", round " << round;
    }
  }
}

// A row's range tested in one call answers as its ids tested one by one.
TEST(ListControlTextPoolTest, ARangeContainsTheNeedleWhenOneOfItsTextsDoes) {
  std::mt19937 random(9);
  auto const pick = [&](std::size_t count) {
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
  };
  static char const* const kWords[] = {"pipe", "Duct", "valve", "AIR", "", "joint 7"};
  ListControlTextPool pool;
  std::vector<std::pair<ListControlTextPool::IdsPlace, std::vector<ListControlTextPool::TextId>>> ranges;
  for (int i = 0; i < 300; ++i) {
    std::vector<ListControlTextPool::TextId> ids(pick(6));
    for (auto& id : ids) {
      id = pool.intern(std::string(kWords[pick(6)]) + (pick(2) == 0 ? "" : std::to_string(pick(50))));
    }
    ranges.emplace_back(pool.storeIds(ids), ids);
  }
  for (std::string const needle : {"pi", "duct", "7", "air1", "x", ""}) {
    pool.needleSet(needle);
    for (auto const& [place, ids] : ranges) {
      bool const expected =
          std::any_of(ids.begin(), ids.end(), [&](auto id) { return pool.containsNormalised(id, needle); });
      ASSERT_EQ(pool.anyContainsNeedle(place, ids.size()), expected) << '"' << needle << '"';
    }
  }
}

// Answers are remembered per needle; a new needle must not get the old answers.
TEST(ListControlTextPoolTest, RememberedAnswersBelongToOneNeedle) {
  ListControlTextPool pool;
  auto const valve = pool.intern("Valve 3");
  EXPECT_TRUE(pool.containsNormalised(valve, "val"));
  EXPECT_FALSE(pool.containsNormalised(valve, "pipe"));
  EXPECT_TRUE(pool.containsNormalised(valve, "val"));
  // Added after "val" already has remembered answers, so this text has none yet and needs its own.
  auto const added = pool.intern("Valve 4");
  EXPECT_TRUE(pool.containsNormalised(added, "val"));
  EXPECT_TRUE(pool.containsNormalised(valve, ""));
}

// Rows of positions filed through internAt and addAt, columns of every kind: constant, repeating
// from the row before, drawn from a few texts, new in every row, and new for a long stretch that
// then starts repeating (which must bring addAt back to the index). Each answer must name the
// text filed, internAt must answer what intern answers, and searching must agree.
TEST(ListControlTextPoolTest, PositionalFilingAnswersWhatThePlainInternAnswers) {
  for (unsigned const seed : {1U, 2U, 3U}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    auto const draw = [&random](std::size_t below) {
      return std::uniform_int_distribution<std::size_t>(0, below - 1)(random);
    };
    ListControlTextPool positional;
    ListControlTextPool plain;
    constexpr std::size_t kRows = 6000;
    constexpr std::size_t kPositions = 6;
    std::vector<std::string> previous(kPositions);
    std::vector<ListControlTextPool::TextId> filed;
    std::vector<std::string> texts;
    for (std::size_t row = 0; row < kRows; ++row) {
      std::vector<std::string> const rowTexts{
          "Building A",
          draw(4) == 0 ? "System " + std::to_string(row) : previous[1],
          "Profession " + std::to_string(draw(5)) + (draw(7) == 0 ? "Ä" : ""),
          "Object " + std::to_string(row),
          row < kRows / 2 ? "2024-05-14 " + std::to_string(row) : "2024-05-14 " + std::to_string(draw(100)),
          draw(3) == 0 ? std::string() : "Duct " + std::to_string(draw(2000)),
      };
      for (std::size_t position = 0; position < kPositions; ++position) {
        std::string const& text = rowTexts[position];
        // Odd positions stand for search texts (one id per text), even ones for column texts.
        bool const once = position % 2 == 1;
        ListControlTextPool::TextId const id =
            once ? positional.internAt(position, text) : positional.addAt(position, text);
        ASSERT_EQ(positional.text(id), text) << "row " << row << ", position " << position;
        if (once) {
          ASSERT_EQ(id, positional.intern(text)) << "row " << row << ", position " << position;
        }
        filed.push_back(id);
        texts.push_back(text);
        previous[position] = text;
        (void)plain.intern(text);
      }
    }
    // Kept without the index, the texts new in every row cost no slots; kept at all, they stay
    // where they were (a text filed again later may get an id of its own).
    EXPECT_GE(positional.size(), plain.size());
    for (std::size_t at = 0; at < filed.size(); ++at) {
      ASSERT_EQ(positional.text(filed[at]), texts[at]) << "filing " << at;
    }
    for (std::string const needle : {"a", "duct 1", "2024-05-14 29", "ä", "object 59"}) {
      std::string const normalised = NormalisedTexts::normalised(needle);
      for (std::size_t at = 0; at < filed.size(); ++at) {
        ASSERT_EQ(positional.containsNormalised(filed[at], normalised),
                  plain.containsNormalised(plain.intern(texts[at]), normalised))
            << "needle " << needle << ", filing " << at;
      }
    }
  }
}

// The index grows while a position files its texts without it: every text filed through the
// index before and after must still be found there, one id per text.
TEST(ListControlTextPoolTest, TextsFiledWithoutTheIndexStayOutOfItWhenItGrows) {
  ListControlTextPool pool;
  std::vector<ListControlTextPool::TextId> indexed;
  for (int i = 0; i < 20000; ++i) {
    (void)pool.addAt(0, "Object " + std::to_string(i));
    indexed.push_back(pool.internAt(1, "Text " + std::to_string(i % 3000)));
  }
  for (int i = 0; i < 20000; ++i) {
    ASSERT_EQ(pool.intern("Text " + std::to_string(i % 3000)), indexed[static_cast<std::size_t>(i)]);
  }
  // A position that addAt filed without the index last still answers internAt with the one id
  // intern answers.
  ListControlTextPool::TextId const kept = pool.addAt(0, "Object 20000");
  EXPECT_EQ(pool.internAt(0, "Object 20000"), pool.intern("Object 20000"));
  EXPECT_EQ(pool.text(kept), "Object 20000");
  // A text kept without the index is found there only once intern files it: then once.
  ListControlTextPool::TextId const again = pool.intern("Object 19000");
  EXPECT_EQ(pool.text(again), "Object 19000");
  EXPECT_EQ(pool.intern("Object 19000"), again);
}

TEST(ListControlTextPoolTest, KeepsEachIconOnce) {
  ListControlTextPool pool;
  Guid const first(1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11});
  Guid const second(9, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11});
  auto const a = pool.internIcon(first);
  auto const b = pool.internIcon(second);
  // A real icon must not get id 0.
  EXPECT_NE(a, 0U);
  EXPECT_NE(a, b);
  EXPECT_EQ(pool.internIcon(first), a);
  EXPECT_EQ(pool.icon(a), first);
  EXPECT_EQ(pool.icon(b), second);
}

}  // namespace
}  // namespace qor::log::issue::ui
