#include "QorIssueUi/Core/Utilities/PositionHashIndex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <map>
#include <random>
#include <stdexcept>
#include <vector>

namespace qor::utilities {
namespace {

// Keys live in the owner's table, as with the rows and records the index serves. Few distinct
// hashes and a small table make long probe runs, wrap-around and shared hashes common, which is
// where backward-shift deletion can go wrong.
TEST(PositionHashIndexTest, AgreesWithAMultimapUnderRandomInsertsAndErases) {
  std::mt19937 random(7);
  std::vector<std::size_t> hashOfPosition;
  auto const hashOf = [&hashOfPosition](std::size_t position) { return hashOfPosition[position]; };
  PositionHashIndex index;
  std::multimap<std::size_t, std::size_t> expected;  // hash -> position
  std::vector<bool> live;
  for (int step = 0; step < 20000; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    bool const erase = !expected.empty() && std::uniform_int_distribution<int>(0, 2)(random) == 0;
    if (erase) {
      auto it = expected.begin();
      std::advance(it, std::uniform_int_distribution<std::size_t>(0, expected.size() - 1)(random));
      ASSERT_TRUE(index.erase(it->second, it->first, hashOf));
      ASSERT_FALSE(index.erase(it->second, it->first, hashOf));
      live[it->second] = false;
      expected.erase(it);
    } else {
      // Hashes differ in their high bits too, so the stored fragment is tested as well.
      std::size_t const hash =
          (std::uniform_int_distribution<std::size_t>(0, 40)(random) * 0x9e3779b97f4a7c15ULL);
      std::size_t const position = hashOfPosition.size();
      hashOfPosition.push_back(hash);
      index.insert(position, hash, hashOf);
      expected.emplace(hash, position);
      live.push_back(true);
    }
    ASSERT_EQ(index.size(), expected.size());
    if (step % 97 == 0) {
      for (auto const& [hash, position] : expected) {
        auto const found = index.find(hash, [position = position](std::size_t at) { return at == position; });
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(*found, position);
      }
      // Erased positions are gone for good.
      for (std::size_t position = 0; position < hashOfPosition.size(); position += 13) {
        auto const found =
            index.find(hashOfPosition[position], [position](std::size_t at) { return at == position; });
        EXPECT_EQ(found.has_value(), live[position]);
      }
    }
  }
}

TEST(PositionHashIndexTest, ReserveKeepsEntriesAndClearEmpties) {
  std::vector<std::size_t> hashes{5, 5, 21};
  auto const hashOf = [&hashes](std::size_t position) { return hashes[position]; };
  PositionHashIndex index;
  for (std::size_t position = 0; position < hashes.size(); ++position) {
    index.insert(position, hashes[position], hashOf);
  }
  index.reserve(1000, hashOf);
  for (std::size_t position = 0; position < hashes.size(); ++position) {
    EXPECT_EQ(index.find(hashes[position], [position](std::size_t at) { return at == position; }), position);
  }
  index.clear();
  EXPECT_EQ(index.size(), 0U);
  EXPECT_FALSE(index.find(5, [](std::size_t) { return true; }).has_value());
  EXPECT_FALSE(index.erase(0, 5, hashOf));
}

TEST(PositionHashIndexTest, RefusesAPositionBeyondItsRange) {
  PositionHashIndex index;
  EXPECT_THROW(index.insert(std::size_t{UINT32_MAX}, 1, [](std::size_t) { return std::size_t{1}; }),
               std::length_error);
  EXPECT_EQ(index.size(), 0U);
}

}  // namespace
}  // namespace qor::utilities
