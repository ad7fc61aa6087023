#include "ProjectFile/IssueFeed.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <future>
#include <mutex>
#include <random>
#include <string>
#include <vector>

namespace qor::issuelog {
namespace {

// What the reader saw of one issue: its number and its text, which moves with the list.
std::string seen(ProjectFile::Issue const& issue) {
  return std::to_string(issue.guid.data1) + ":" + issue.text;
}

// A loader thread appends issues (into a list with little or no room reserved, so that it moves
// while the reader takes batches) and the reader takes what it is given, then the rest from the
// finished list: every issue once, in order, whatever the timing.
TEST(IssueFeedTest, TheReaderSeesEveryIssueOnceInOrderWhileTheListMoves) {
  std::mt19937 random(7);
  for (std::size_t const count : {0U, 1U, 511U, 512U, 513U, 5000U, 40000U}) {
    for (std::size_t const reserved : {std::size_t{0}, count / 3, count}) {
      SCOPED_TRACE(std::to_string(count) + " issues, room for " + std::to_string(reserved));
      std::vector<ProjectFile::Issue> issues;
      issues.reserve(reserved);
      IssueFeed feed;
      std::vector<std::string> expected;
      for (std::size_t i = 0; i < count; ++i) {
        expected.push_back(std::to_string(i) + ":" + std::string(random() % 40, 't'));
      }
      auto loading = std::async(std::launch::async, [&] {
        for (std::size_t i = 0; i < count; ++i) {
          ProjectFile::Issue& issue = feed.add(issues);
          issue.guid.data1 = static_cast<std::uint32_t>(i);
          issue.text = expected[i].substr(expected[i].find(':') + 1);
          feed.published(issues);
        }
        feed.close();
      });
      std::vector<std::string> got;
      std::unique_lock<std::mutex> hold;
      for (auto batch = feed.next(got.size(), hold); !batch.empty(); batch = feed.next(got.size(), hold)) {
        for (ProjectFile::Issue const& issue : batch) {
          got.push_back(seen(issue));
        }
      }
      EXPECT_FALSE(hold.owns_lock());
      loading.get();
      for (std::size_t i = got.size(); i < issues.size(); ++i) {
        got.push_back(seen(issues[i]));
      }
      EXPECT_EQ(got, expected);
    }
  }
}

TEST(IssueFeedTest, AClosedFeedAnswersNothingAndClosingTwiceIsHarmless) {
  IssueFeed feed;
  feed.close();
  feed.close();
  std::unique_lock<std::mutex> hold;
  EXPECT_TRUE(feed.next(0, hold).empty());
  EXPECT_FALSE(hold.owns_lock());
}

}  // namespace
}  // namespace qor::issuelog
