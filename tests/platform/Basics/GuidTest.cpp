/*
 * Checks a 16-byte identifier made of one 32-bit field, two 16-bit fields and eight single bytes:
 * its null state, order, text form, generation and hash. Text goes through both parsers, of which
 * tryParse answers with nullopt where parse throws and explains. Generated values feed the round
 * trip, uniqueness and fork tests.
 */
#include "QorIssueUi/Qor/Id/Guid.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace qor {
namespace {

using ::testing::HasSubstr;

// All sixteen bytes differ, so a swapped byte or field shows up in the text and in comparisons.
constexpr Guid kSample{0x0123abcdU, 0x4567, 0x89ef, {0xfe, 0xdc, 0xba, 0x98, 0x76, 0x54, 0x32, 0x10}};
constexpr char const* kSampleText = "0123abcd-4567-89ef-fedc-ba9876543210";

TEST(GuidTest, DefaultIsTheAllZeroNullGuid) {
  Guid const guid;
  EXPECT_TRUE(guid.isNull());
  EXPECT_EQ(guid.toString(), "00000000-0000-0000-0000-000000000000");
  EXPECT_EQ(Guid::parse("00000000-0000-0000-0000-000000000000"), guid);

  // A single set bit anywhere, the last byte included, makes it non-null.
  Guid lastByte;
  lastByte.data4[7] = 1;
  EXPECT_FALSE(lastByte.isNull());
  EXPECT_FALSE((Guid{0, 0, 1, {}}).isNull());
}

TEST(GuidTest, OrdersByData1ThenData2ThenData3ThenBytesUnsigned) {
  struct Case {
    char const* why;
    Guid smaller;
    Guid larger;
  };
  // The smaller side often has its later fields filled with ones, so a comparison that starts at
  // the wrong end fails. The unsigned rows straddle the sign bit: read as signed, 0x80000000 would
  // be negative and sort before 0x7fffffff.
  std::vector<Case> const cases{
      {"data1 outweighs all later fields", {1, 0, 0, {}}, {2, 0, 0, {}}},
      {"data1 outweighs data2",
       {1, 0xffff, 0xffff, {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}},
       {2, 0, 0, {}}},
      {"data1 is unsigned", {0x7fffffffU, 0, 0, {}}, {0x80000000U, 0, 0, {}}},
      {"data2 outweighs data3", {0, 1, 0xffff, {}}, {0, 2, 0, {}}},
      {"data2 is unsigned", {0, 0x7fff, 0, {}}, {0, 0x8000, 0, {}}},
      {"data3 outweighs the bytes",
       {0, 0, 1, {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}},
       {0, 0, 2, {}}},
      {"data3 is unsigned", {0, 0, 0x7fff, {}}, {0, 0, 0x8000, {}}},
      {"first byte outweighs the last",
       {0, 0, 0, {1, 0, 0, 0, 0, 0, 0, 0xff}},
       {0, 0, 0, {2, 0, 0, 0, 0, 0, 0, 0}}},
      {"last byte decides when the rest is equal",
       {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}},
       {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 2}}},
      {"bytes are unsigned", {0, 0, 0, {0x7f, 0, 0, 0, 0, 0, 0, 0}}, {0, 0, 0, {0x80, 0, 0, 0, 0, 0, 0, 0}}},
      {"null is the smallest", {}, {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_LT(c.smaller, c.larger);
    // Sorted containers need a strict order, in which two values are never each less than the
    // other.
    EXPECT_FALSE(c.larger < c.smaller);
    EXPECT_NE(c.smaller, c.larger);
  }
}

TEST(GuidTest, FormatsFieldsAsNumbersAndBytesInOrder) {
  EXPECT_EQ(kSample.toString(), kSampleText);
  // Small numbers prove the zero padding: 0xa fills eight digits, 0xb and 0xc four each, and the
  // last byte two.
  EXPECT_EQ((Guid{0xa, 0xb, 0xc, {0, 1, 2, 3, 4, 5, 6, 0xd}}).toString(),
            "0000000a-000b-000c-0001-02030405060d");
}

TEST(GuidTest, ParsesEitherCaseWithOrWithoutBraces) {
  for (std::string const text :
       {"0123abcd-4567-89ef-fedc-ba9876543210", "0123ABCD-4567-89EF-FEDC-BA9876543210",
        "0123AbCd-4567-89eF-FeDc-bA9876543210", "{0123abcd-4567-89ef-fedc-ba9876543210}",
        "{0123ABCD-4567-89EF-FEDC-BA9876543210}"}) {
    SCOPED_TRACE(text);
    // An empty optional compares unequal to a Guid, so a rejected text fails here without being
    // dereferenced.
    EXPECT_EQ(Guid::tryParse(text), kSample);
    EXPECT_EQ(Guid::parse(text), kSample);
  }
}

TEST(GuidTest, FormatAndParseRoundTrip) {
  std::vector<Guid> guids{
      Guid{}, kSample, Guid{0xffffffffU, 0xffff, 0xffff, {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}}};
  for (int i = 0; i < 100; ++i) {
    guids.push_back(Guid::generated());
  }
  for (Guid const& guid : guids) {
    EXPECT_EQ(Guid::parse(guid.toString()), guid) << guid.toString();
  }
}

TEST(GuidTest, RejectsMalformedTextSayingWhatIsWrong) {
  struct Case {
    std::string text;
    char const* problem;
  };
  // The rows also fix the order of the checks: braces first, then length, then characters from
  // left to right. Length and positions are counted without one outer pair of braces, so {} has 0
  // characters and the doubly braced text 38. A leading plus sign, 0x or a space is refused,
  // though common number parsing would take it.
  std::vector<Case> const cases{
      {"", "expected 36 characters"},
      {"0123abcd-4567-89ef-fedc-ba987654321", "got 35"},
      {"0123abcd-4567-89ef-fedc-ba98765432100", "got 37"},
      {"0123abcd4-567-89ef-fedc-ba9876543210", "expected '-' at position 8"},
      {"0123abc-d4567-89ef-fedc-ba9876543210", "position 7 is not a hexadecimal digit"},
      {"0123abcd-4567-89ef-fedcba98-76543210", "expected '-' at position 23"},
      {"0123abcd_4567_89ef_fedc_ba9876543210", "expected '-' at position 8"},
      {"0123abcg-4567-89ef-fedc-ba9876543210", "position 7 is not a hexadecimal digit"},
      {"0123abcd-4567-89ef-fedc-ba987654321 ", "position 35 is not a hexadecimal digit"},
      {"+123abcd-4567-89ef-fedc-ba9876543210", "position 0 is not a hexadecimal digit"},
      {"0x23abcd-4567-89ef-fedc-ba9876543210", "position 1 is not a hexadecimal digit"},
      {"{0123abcd-4567-89ef-fedc-ba9876543210", "unbalanced braces"},
      {"0123abcd-4567-89ef-fedc-ba9876543210}", "unbalanced braces"},
      {"{", "unbalanced braces"},
      {"{}", "got 0"},
      {"{{0123abcd-4567-89ef-fedc-ba9876543210}}", "got 38"},
      {" 0123abcd-4567-89ef-fedc-ba9876543210", "got 37"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Guid::tryParse(c.text), std::nullopt);
    try {
      (void)Guid::parse(c.text);
      // Reached only if parse returned; without this line a missing exception would pass
      // unnoticed.
      ADD_FAILURE() << "parse accepted malformed text";
    } catch (std::invalid_argument const& error) {
      // The message quotes the text as it was given, braces included.
      EXPECT_THAT(error.what(), HasSubstr("\"" + c.text + "\""));
      EXPECT_THAT(error.what(), HasSubstr(c.problem));
    }
  }
}

TEST(GuidTest, GeneratedValuesAreUniqueVersion4AndNeverNull) {
  constexpr std::size_t kCount = 100'000;
  std::unordered_set<Guid> seen;
  seen.reserve(kCount);
  for (std::size_t i = 0; i < kCount; ++i) {
    Guid guid;
    guid.vGenerate();
    ASSERT_FALSE(guid.isNull());
    // The shift leaves the top hexadecimal digit of data3: 0x4abc >> 12 is 4.
    ASSERT_EQ(guid.data3 >> 12, 4U) << guid.toString();          // version 4: random
    // The mask keeps the top two bits, which have to be 10, so the byte lies between 0x80 and
    // 0xbf.
    ASSERT_EQ(guid.data4[0] & 0xc0U, 0x80U) << guid.toString();  // RFC 4122 variant
    // With 122 random bits, the roughly 5e9 pairs among 100,000 values give a chance repeat a
    // probability near 1e-27, so a repeat points to the generator.
    ASSERT_TRUE(seen.insert(guid).second) << "repeated " << guid.toString();
  }
}

// A forked child inherits the parent's state; its Guids must still be its own.
TEST(GuidTest, AForkedProcessGeneratesOtherGuidsThanItsParent) {
  // Drawn before the fork so that whatever state the generator sets up on first use already exists
  // and is copied into the child.
  Guid const beforeFork = Guid::generated();
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  ::pid_t const child = ::fork();
  ASSERT_NE(child, -1);
  // The child reports through the pipe and its exit status. It leaves by _exit because returning
  // would run the remaining tests a second time, and a normal exit would flush output buffers
  // copied from the parent.
  if (child == 0) {
    Guid const made = Guid::generated();
    ssize_t const written = ::write(pipeEnds[1], &made, sizeof made);
    ::_exit(written == static_cast<ssize_t>(sizeof made) ? 0 : 1);
  }
  ::close(pipeEnds[1]);
  Guid fromChild;
  // The parent has closed its own write end by now, so a child that dies without writing leads to
  // end of file here and not to an endless wait.
  ASSERT_EQ(::read(pipeEnds[0], &fromChild, sizeof fromChild), static_cast<ssize_t>(sizeof fromChild));
  ::close(pipeEnds[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // Both values are the first drawn after the fork in their process, so a generator running on
  // copied state would make them equal.
  EXPECT_NE(fromChild, Guid::generated());
  EXPECT_NE(fromChild, beforeFork);
}

TEST(GuidTest, GenerateOverwritesAnExistingValue) {
  Guid guid = kSample;
  guid.vGenerate();
  EXPECT_NE(guid, kSample);
  EXPECT_NE(Guid::generated(), Guid::generated());
}

TEST(GuidTest, HashDependsOnEveryByte) {
  // Guids that differ from the null Guid in one byte position only, for every position and
  // every value: a hash that ignored or cancelled any byte would collide here.
  std::vector<Guid> guids{Guid{}};
  // Positions 0 to 3 fall into data1, 4 and 5 into data2, 6 and 7 into data3, the rest into data4.
  // Position 5 with value 0xff, for example, sets data2 to 0xff00. With the null Guid this makes
  // 16 * 255 + 1 = 4081 distinct values.
  for (std::size_t position = 0; position < 16; ++position) {
    for (unsigned value = 1; value <= 0xff; ++value) {
      Guid guid;
      auto const byte = static_cast<std::uint8_t>(value);
      if (position < 4) {
        guid.data1 = std::uint32_t{byte} << (8 * position);
      } else if (position < 6) {
        guid.data2 = static_cast<std::uint16_t>(byte << (8 * (position - 4)));
      } else if (position < 8) {
        guid.data3 = static_cast<std::uint16_t>(byte << (8 * (position - 6)));
      } else {
        guid.data4[position - 8] = byte;
      }
      guids.push_back(guid);
    }
  }
  std::set<std::size_t> hashes;
  std::set<std::size_t> lowBytes;
  for (Guid const& guid : guids) {
    std::size_t const hash = GuidHash{}(guid);
    // Containers may use either hasher, so both have to agree.
    EXPECT_EQ(std::hash<Guid>{}(guid), hash);
    hashes.insert(hash);
    // The low byte is the bucket in a table of 256; 4081 values leave about 16 for each.
    lowBytes.insert(hash & 0xffU);
  }
  EXPECT_EQ(hashes.size(), guids.size());
  // Hash tables use the low bits: structured input must still reach (nearly) all 256 buckets.
  EXPECT_GE(lowBytes.size(), 250U);
}

}  // namespace
}  // namespace qor
