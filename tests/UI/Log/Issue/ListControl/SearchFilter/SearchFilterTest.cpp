/*
 * Tests the filter that maps between display indices, which count only matching rows, and storage
 * indices, which count all rows. Setting a text computes the matches from the rows handed in; the
 * index and count queries then answer from that result until the text is set again. Most tests use
 * five rows with matches at storage 1 and 3. The last one types texts step by step into one filter
 * and compares it with a new filter after each step.
 */
#include "QorIssueUi/UI/Log/Issue/ListControl/SearchFilter/SearchFilter.h"

#include "Log/Issue/ListControl/RowFactory.h"
#include "Qor/TestSupport/CapturingAssertSink.h"
#include "Qor/TestSupport/IssueFactory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace qor::log::issue::ui {
namespace {

using qor::test::categoryOf;
using qor::test::issueOf;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Five rows; the texts of storage rows 1 and 3 contain "hit".
class SearchFilterTest : public ::testing::Test {
 protected:
  // Object numbers start at 10, so an object number cannot be mistaken for a storage index.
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
    // The search reads the row's cached column texts; a row that has not been rebuilt does not
    // match, whatever its issue says.
    test::rebuildWithNameAndText(*row);
    return row;
  }

  std::vector<std::shared_ptr<ListControlItemInterface>> rows;
  SearchFilter filter;
  test::CapturingAssertSink sink;
};

// Display 0 and 1 stand for storage 1 and 3, and back again. The upper-case needle shows that case
// is ignored.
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

// Storage row 2 is a miss and falls back to display 0. Display 2 lies behind the two matches and
// is returned unchanged. Each fallback is reported once, in the order of the calls.
TEST_F(SearchFilterTest, IndicesOutsideTheMatchesAreReportedWithTheirFallbackAnswers) {
  filter.setSearchFilter("hit", rows);

  EXPECT_EQ(filter.getFilteredIndex(2), 0U);
  EXPECT_EQ(filter.getUnfilteredIndex(2), 2U);
  EXPECT_THAT(sink.messages(), ElementsAre("Filtered list index not found.", "Index out of bounds."));
  EXPECT_EQ(sink.reports().front().source, "UI/Log/Issue/ListControl/SearchFilter/SearchFilter");
}

// Without a search, indices pass through unchanged in both directions. The match count is then 0
// and asking for it is reported, so callers have to check isSearchActive first.
TEST_F(SearchFilterTest, TheEmptyTextEndsTheSearch) {
  filter.setSearchFilter("hit", rows);
  filter.setSearchFilter("", rows);

  EXPECT_FALSE(filter.isSearchActive());
  EXPECT_EQ(filter.getUnfilteredIndex(4), 4U);
  EXPECT_EQ(filter.getFilteredIndex(2), 2U);
  EXPECT_EQ(filter.getItemCountContainingSearchFilter(), 0U);
  EXPECT_THAT(sink.messages(), ElementsAre("Should only be called when search is active."));
}

// A row appended later is not picked up by itself; setting the same text again has to look at the
// rows anew and finds it at storage 5.
TEST_F(SearchFilterTest, MatchesAreFixedWhenTheTextIsSet) {
  filter.setSearchFilter("hit", rows);
  rows.push_back(rowWithText(20, "hit later"));
  EXPECT_EQ(filter.getItemCountContainingSearchFilter(), 2U);

  filter.setSearchFilter("hit", rows);
  EXPECT_EQ(filter.getItemCountContainingSearchFilter(), 3U);
  EXPECT_EQ(filter.getUnfilteredIndex(2), 5U);
}

// The storage indices a filter shows.
std::vector<std::size_t> shownRows(SearchFilter const& filter) {
  std::vector<std::size_t> rows;
  // Asking for the count without a search would raise an assert, so an ended search gives an empty
  // list here, just like a search without matches.
  if (filter.isSearchActive()) {
    for (std::size_t display = 0; display < filter.getItemCountContainingSearchFilter(); ++display) {
      rows.push_back(filter.getUnfilteredIndex(display));
    }
  }
  return rows;
}

// Narrowing a search may reuse the previous matches only where that cannot be seen. The cases
// therefore cover texts that widen or replace the search, and rows that were rebuilt, removed,
// added or swapped between two texts.
TEST_F(SearchFilterTest, AKeystrokeShowsWhatANewSearchWouldAlsoWhenItOnlyTestsThePreviousMatches) {
  using Rows = std::vector<std::shared_ptr<ListControlItemInterface>>;
  struct Step {
    std::function<void(Rows& list)> change;  // made to the rows before the text is set; may be empty
    std::string text;
  };
  struct Case {
    char const* name;
    std::vector<Step> steps;
    std::vector<std::size_t> shown;  // after the last step
  };
  auto const retext = [](std::size_t index, std::string const& text) {
    // Captures the text by value, because the returned function runs long after the argument is
    // gone.
    return [index, text](Rows& list) {
      auto const& row = dynamic_cast<ListControlItem const&>(*list[index]);
      (*row.issueInstances().begin())->text = text;
      // Changing the issue alone would leave the old text in the row's cache, where the search
      // looks.
      list[index]->resetCache();
      test::rebuildWithNameAndText(*list[index]);
    };
  };
  // Shown indices refer to the rows after the last change. Removing row 0 moves "hit 3" from
  // storage 3 to 2, and the appended "hit 30" stays out because its cache was not built. Swapping
  // rows 1 and 2 puts "hit 1" at 2, giving 2 and 3. Going from "hit 1" back to "hit" has to bring
  // row 3 back although it was not among the previous matches.
  std::vector<Case> const cases = {
      {"the text extended at the end", {{{}, "hit"}, {{}, "hit 3"}}, {3}},
      {"the text extended at the front", {{{}, "it"}, {{}, "hit"}}, {1, 3}},
      {"the extension seen case-folded", {{{}, "HIT"}, {{}, "hit 3"}}, {3}},
      {"the same text again", {{{}, "hit"}, {{}, "hit"}}, {1, 3}},
      {"a shorter text", {{{}, "hit 1"}, {{}, "hit"}}, {1, 3}},
      {"another text", {{{}, "hit"}, {{}, "miss"}}, {0, 2, 4}},
      {"the search ended in between", {{{}, "hit 1"}, {{}, ""}, {{}, "hit"}}, {1, 3}},
      {"a row that did not match rebuilt with a matching text",
       {{{}, "hit"}, {retext(2, "hit 2"), "hit "}},
       {1, 2, 3}},
      {"a row that matched rebuilt with another text", {{{}, "hit"}, {retext(1, "miss 1"), "hit"}}, {3}},
      {"a row removed before the matches and a new one appended, not rebuilt yet",
       {{{}, "hit"},
        {[](Rows& list) {
           list.erase(list.begin());
           list.push_back(
               test::rowOf(issueOf(categoryOf(Category::Type::Error, 1, 2, 3), {30}, false, "hit 30"), 30));
         },
         "hit 3"}},
       {2}},
      {"a row swapped into a match's place",
       {{{}, "hit"}, {[](Rows& list) { std::swap(list[1], list[2]); }, "hit"}},
       {2, 3}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own rows, since the steps alter both the list and the issues in it.
    Rows caseRows;
    for (std::uint32_t index = 0; index < 5; ++index) {
      caseRows.push_back(
          rowWithText(index + 10, (index == 1 || index == 3 ? "hit " : "miss ") + std::to_string(index)));
    }
    SearchFilter keystrokes;
    for (Step const& step : c.steps) {
      if (step.change) {
        step.change(caseRows);
      }
      keystrokes.setSearchFilter(step.text, caseRows);
      // Has no previous matches to start from, so it has to test every row and serves as the
      // reference.
      SearchFilter fresh;
      fresh.setSearchFilter(step.text, caseRows);
      EXPECT_EQ(shownRows(keystrokes), shownRows(fresh)) << '"' << step.text << '"';
    }
    // The fixed expectation catches an error that both filters would share.
    EXPECT_EQ(shownRows(keystrokes), c.shown);
  }
  EXPECT_THAT(sink.messages(), IsEmpty());
}

}  // namespace
}  // namespace qor::log::issue::ui
