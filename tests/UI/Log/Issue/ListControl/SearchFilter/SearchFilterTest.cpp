#include "UI/Log/Issue/ListControl/SearchFilter/SearchFilter.h"

#include "Log/Issue/ListControl/RowFactory.h"
#include "Qor/TestSupport/CapturingAssertSink.h"
#include "Qor/TestSupport/IssueFactory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qor::log::issue::ui {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Five rows; the texts of storage rows 1 and 3 contain "hit".
class SearchFilterTest : public ::testing::Test {
 protected:
  SearchFilterTest() {
    for (std::uint32_t index = 0; index < 5; ++index) {
      std::string const text = (index == 1 || index == 3 ? "hit " : "miss ") + std::to_string(index);
      rows.push_back(rowWithText(index + 10, text));
    }
  }

  static std::shared_ptr<ListControlItemInterface> rowWithText(std::uint32_t object,
                                                               std::string const& text) {
    auto row = test::rowOf(
        test::issueOf(test::categoryOf(Category::Type::Error, 1, 2, 3), {object}, false, text), object);
    test::rebuildWithNameAndText(*row);
    return row;
  }

  std::vector<std::shared_ptr<ListControlItemInterface>> rows;
  SearchFilter filter;
  test::CapturingAssertSink sink;
};

TEST_F(SearchFilterTest, TranslatesBetweenDisplayAndStorageIndicesOfTheMatches) {
  filter.setSearchFilter("HIT", rows);

  EXPECT_TRUE(filter.isSearchActive());
  EXPECT_EQ(filter.getItemCountContainingSearchFilter(), 2U);
  EXPECT_EQ(filter.getUnfilteredIndex(0), 1U);
  EXPECT_EQ(filter.getUnfilteredIndex(1), 3U);
  EXPECT_EQ(filter.getFilteredIndex(1), 0U);
  EXPECT_EQ(filter.getFilteredIndex(3), 1U);
  EXPECT_THAT(sink.messages(), IsEmpty());
}

TEST_F(SearchFilterTest, ASearchWithoutMatchesShowsNoRows) {
  filter.setSearchFilter("nowhere", rows);
  EXPECT_TRUE(filter.isSearchActive());
  EXPECT_EQ(filter.getItemCountContainingSearchFilter(), 0U);
}

TEST_F(SearchFilterTest, IndicesOutsideTheMatchesAreReportedWithTheirFallbackAnswers) {
  filter.setSearchFilter("hit", rows);

  EXPECT_EQ(filter.getFilteredIndex(2), 0U);
  EXPECT_EQ(filter.getUnfilteredIndex(2), 2U);
  EXPECT_THAT(sink.messages(), ElementsAre("Filtered list index not found.", "Index out of bounds."));
  EXPECT_EQ(sink.reports().front().source, "UI/Log/Issue/ListControl/SearchFilter/SearchFilter");
}

TEST_F(SearchFilterTest, TheEmptyTextEndsTheSearch) {
  filter.setSearchFilter("hit", rows);
  filter.setSearchFilter("", rows);

  EXPECT_FALSE(filter.isSearchActive());
  EXPECT_EQ(filter.getUnfilteredIndex(4), 4U);
  EXPECT_EQ(filter.getFilteredIndex(2), 2U);
  EXPECT_EQ(filter.getItemCountContainingSearchFilter(), 0U);
  EXPECT_THAT(sink.messages(), ElementsAre("Should only be called when search is active."));
}

TEST_F(SearchFilterTest, MatchesAreFixedWhenTheTextIsSet) {
  filter.setSearchFilter("hit", rows);
  rows.push_back(rowWithText(20, "hit later"));
  EXPECT_EQ(filter.getItemCountContainingSearchFilter(), 2U);

  filter.setSearchFilter("hit", rows);
  EXPECT_EQ(filter.getItemCountContainingSearchFilter(), 3U);
  EXPECT_EQ(filter.getUnfilteredIndex(2), 5U);
}

}  // namespace
}  // namespace qor::log::issue::ui
