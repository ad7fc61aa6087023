#include "ProjectStore/IssueBatches.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <future>
#include <string>
#include <vector>

namespace qor::issuelog {
namespace {

std::vector<ProjectFile::Issue> batchOf(std::size_t first, std::size_t count) {
  std::vector<ProjectFile::Issue> batch(count);
  for (std::size_t i = 0; i < count; ++i) {
    batch[i].guid.data1 = static_cast<std::uint32_t>(first + i);
  }
  return batch;
}

// The taker gets every batch once, in order, whether it keeps up or the reader waits for room.
TEST(IssueBatchesTest, TheTakerGetsEveryBatchInOrder) {
  for (std::size_t const batches :
       {std::size_t{0}, std::size_t{1}, IssueBatches::kAhead, IssueBatches::kAhead + 1, std::size_t{100}}) {
    SCOPED_TRACE(batches);
    IssueBatches queue;
    auto reading = std::async(std::launch::async, [&] {
      for (std::size_t i = 0; i < batches; ++i) {
        EXPECT_TRUE(queue.put(batchOf(i * 3, 3)));
      }
      queue.close();
    });
    std::vector<std::uint32_t> got;
    while (auto batch = queue.take()) {
      for (auto const& issue : *batch) {
        got.push_back(issue.guid.data1);
      }
    }
    reading.get();
    ASSERT_EQ(got.size(), batches * 3);
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i], i);
    }
  }
}

// Either side may end first without the other waiting for ever: a taker that stops releases a
// reader waiting for room (its batches are refused from then on), a reader that closes early
// (a fault) ends the taker after the batches it had put.
TEST(IssueBatchesTest, EitherSideEndingFirstEndsTheOther) {
  {
    IssueBatches queue;
    auto reading = std::async(std::launch::async, [&] {
      std::size_t put = 0;
      while (queue.put(batchOf(put, 1))) {
        ++put;
      }
      queue.close();
      return put;
    });
    ASSERT_TRUE(queue.take().has_value());
    queue.stop();
    EXPECT_GE(reading.get(), 1U);
    EXPECT_FALSE(queue.put(batchOf(0, 1)));
  }
  {
    IssueBatches queue;
    auto reading = std::async(std::launch::async, [&] {
      EXPECT_TRUE(queue.put(batchOf(0, 2)));
      queue.close();
    });
    EXPECT_EQ(queue.take()->size(), 2U);
    EXPECT_FALSE(queue.take().has_value());
    reading.get();
  }
}

}  // namespace
}  // namespace qor::issuelog
