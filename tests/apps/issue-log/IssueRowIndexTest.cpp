#include "ProjectStore/IssueRowIndex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

namespace qor::issuelog {
namespace {

// Guids as tools make them: random ones, and runs that differ in one counter byte only.
std::vector<Guid> guidPool(std::mt19937_64& random, std::size_t count) {
  std::vector<Guid> guids;
  for (std::size_t i = 0; i < count; ++i) {
    Guid guid;
    if (i % 2 == 0) {
      guid.data1 = static_cast<std::uint32_t>(random());
      guid.data2 = static_cast<std::uint16_t>(random());
      guid.data3 = static_cast<std::uint16_t>(random());
      for (auto& byte : guid.data4) {
        byte = static_cast<std::uint8_t>(random());
      }
    } else {
      guid.data1 = 0x22222222;
      guid.data3 = 0x4000;
      guid.data4[7] = static_cast<std::uint8_t>(i);
      guid.data4[6] = static_cast<std::uint8_t>(i >> 8);
    }
    guids.push_back(guid);
  }
  return guids;
}

// The index against a plain map over random inserts, lookups and erasures from a pool small
// enough that Guids come back after being erased: the erased marks, the reuse of their slots
// and the rebuilds they force all meet lookups of present and absent Guids.
TEST(IssueRowIndexTest, AnswersWhatAPlainMapAnswersOverRandomChurn) {
  for (std::uint64_t const seed : {1U, 2U, 3U}) {
    SCOPED_TRACE(seed);
    std::mt19937_64 random(seed);
    std::vector<Guid> const pool = guidPool(random, 700);
    IssueRowIndex index;
    std::unordered_map<Guid, std::int64_t> plain;
    std::int64_t nextRow = 1;
    for (int step = 0; step < 60000; ++step) {
      Guid const& guid = pool[random() % pool.size()];
      switch (random() % 8) {
        case 0:
        case 1:
        case 2: {
          bool const added = plain.emplace(guid, nextRow).second;
          ASSERT_EQ(index.insert(guid, nextRow), added) << step;
          ++nextRow;
          break;
        }
        case 3:
        case 4:
          ASSERT_EQ(index.erase(guid), plain.erase(guid) == 1) << step;
          break;
        case 5:
          if (random() % 500 == 0) {
            index.reserve(plain.size() + random() % 3000);
          }
          break;
        case 6:
          if (random() % 5000 == 0) {
            index.clear();
            plain.clear();
          }
          break;
        default:
          break;
      }
      auto const known = plain.find(guid);
      ASSERT_EQ(index.find(guid), known == plain.end() ? 0 : known->second) << step;
      ASSERT_EQ(index.size(), plain.size()) << step;
    }
    for (Guid const& guid : pool) {
      auto const known = plain.find(guid);
      EXPECT_EQ(index.find(guid), known == plain.end() ? 0 : known->second);
    }
  }
}

TEST(IssueRowIndexTest, AnEmptyIndexFindsAndErasesNothing) {
  IssueRowIndex index;
  EXPECT_EQ(index.find(Guid{}), 0);
  EXPECT_FALSE(index.erase(Guid{}));
  index.reserve(0);
  EXPECT_EQ(index.find(Guid{}), 0);
  EXPECT_TRUE(index.insert(Guid{}, 7));
  EXPECT_EQ(index.find(Guid{}), 7);
}

// An import's worth of issues, filled after a reserve as the store fills it, then half erased.
TEST(IssueRowIndexTest, KeepsEveryRowOfALargeImport) {
  std::mt19937_64 random(15);
  std::vector<Guid> const guids = guidPool(random, 50000);
  IssueRowIndex index;
  index.reserve(guids.size());
  for (std::size_t i = 0; i < guids.size(); ++i) {
    ASSERT_TRUE(index.insert(guids[i], static_cast<std::int64_t>(i + 1)));
  }
  for (std::size_t i = 0; i < guids.size(); i += 2) {
    ASSERT_TRUE(index.erase(guids[i]));
  }
  for (std::size_t i = 0; i < guids.size(); ++i) {
    ASSERT_EQ(index.find(guids[i]), i % 2 == 0 ? 0 : static_cast<std::int64_t>(i + 1)) << i;
  }
  EXPECT_EQ(index.size(), guids.size() / 2);
}

}  // namespace
}  // namespace qor::issuelog
