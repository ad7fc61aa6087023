#include "ProjectStore/BatchHandOver.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <future>
#include <vector>

namespace qor::issuelog {
namespace {

using Batch = std::vector<std::size_t>;

Batch batchOf(std::size_t first, std::size_t count) {
  Batch batch(count);
  for (std::size_t i = 0; i < count; ++i) {
    batch[i] = first + i;
  }
  return batch;
}

constexpr std::size_t kAhead = 8;

// The taker gets every batch once, in order, whether it keeps up or the maker waits for room;
// with no bound the maker never waits.
TEST(BatchHandOverTest, TheTakerGetsEveryBatchInOrder) {
  for (std::size_t const ahead : {kAhead, std::size_t{0}}) {
    for (std::size_t const batches : {std::size_t{0}, std::size_t{1}, kAhead, kAhead + 1, std::size_t{100}}) {
      SCOPED_TRACE(testing::Message() << ahead << " ahead, " << batches << " batches");
      BatchHandOver<Batch> queue(ahead);
      auto making = std::async(std::launch::async, [&] {
        for (std::size_t i = 0; i < batches; ++i) {
          EXPECT_TRUE(queue.put(batchOf(i * 3, 3)));
        }
        queue.close();
      });
      if (ahead == 0) {
        // Nothing was taken yet: an unbounded maker is done all the same.
        making.wait();
      }
      std::vector<std::size_t> got;
      while (auto batch = queue.take()) {
        got.insert(got.end(), batch->begin(), batch->end());
      }
      making.get();
      ASSERT_EQ(got.size(), batches * 3);
      for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i], i);
      }
    }
  }
}

// Either side may end first without the other waiting for ever: a taker that stops releases a
// maker waiting for room (its batches are refused from then on), a maker that closes early
// (a fault) ends the taker after the batches it had put.
TEST(BatchHandOverTest, EitherSideEndingFirstEndsTheOther) {
  {
    BatchHandOver<Batch> queue(kAhead);
    auto making = std::async(std::launch::async, [&] {
      std::size_t put = 0;
      while (queue.put(batchOf(put, 1))) {
        ++put;
      }
      queue.close();
      return put;
    });
    ASSERT_TRUE(queue.take().has_value());
    queue.stop();
    EXPECT_GE(making.get(), 1U);
    EXPECT_FALSE(queue.put(batchOf(0, 1)));
  }
  {
    BatchHandOver<Batch> queue(kAhead);
    auto making = std::async(std::launch::async, [&] {
      EXPECT_TRUE(queue.put(batchOf(0, 2)));
      queue.close();
    });
    EXPECT_EQ(queue.take()->size(), 2U);
    EXPECT_FALSE(queue.take().has_value());
    making.get();
  }
}

}  // namespace
}  // namespace qor::issuelog
