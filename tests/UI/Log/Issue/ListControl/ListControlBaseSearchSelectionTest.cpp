/*
 * Checks that a search in the issue list keeps the user's selection on the same rows although
 * their positions change. Each case plays clicks and searches on five rows through the fixture,
 * with idle() after each step, then compares the selected rows, the selection mark and the extra
 * info lines. Rows are named by the valve in their text, since a row number means another row once
 * a search hides some. Calls that reach the owner or the host after a search are collected to show
 * that it marks nothing read and moves no position markers.
 */
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlBase.h"

#include "Log/Issue/ListControl/IssueListFixture.h"
#include "Qor/TestSupport/CapturingAssertSink.h"
#include "Qor/TestSupport/IssueFactory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace qor::log::issue::ui {
namespace {

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

auto const kCategory = test::categoryOf(Category::Type::Error, 1, 2, 3, 4, /*model*/ 9);

// Five rows: the pipes V01, V03, V05 and the ducts V02, V04. A step "+<n>" is the user's ctrl-click
// on the row shown at n, followed by idle; any other step is the text typed into the search box
// (after its first character), followed by idle.
struct SearchSelectionCase {
  char const* name;
  std::vector<std::string> steps;
  char const* selected;  // the valves of the selected rows, in the order shown
  char const* mark;      // the valve of the row with the selection mark, "-" without mark
  std::vector<std::string> extraInfo;
};

// GoogleTest prints the parameter with this in failure messages; without it the struct would
// appear as raw bytes.
void PrintTo(SearchSelectionCase const& c, std::ostream* out) {
  *out << c.name;
}

class SearchSelectionTest : public ::testing::TestWithParam<SearchSelectionCase> {
 protected:
  // The valve of the row shown at `row`: the description's first word.
  std::string valveAt(std::size_t row) {
    // For " *  o3|     V03 pipe" the search starts after "|", skips the blanks and cuts at the
    // next one, giving "V03". at() throws when the row is not painted.
    std::string const shown = f.shownRows().at(row);
    std::size_t const begin = shown.find_first_not_of(' ', shown.find('|') + 1);
    return shown.substr(begin, shown.find(' ', begin) - begin);
  }

  std::string selectedValves() {
    std::string valves;
    for (std::size_t const row : f.listControl.control->getSelectedItems()) {
      valves += (valves.empty() ? "" : ",") + valveAt(row);
    }
    return valves;
  }

  // Declared before the fixture, so it is there while the fixture is built and torn down.
  test::CapturingAssertSink sink;
  test::IssueListFixture f;
};

TEST_P(SearchSelectionTest, TheSelectionStaysOnTheRowsTheUserSelected) {
  SearchSelectionCase const& c = GetParam();
  f.fill({test::issueOf(kCategory, {1}, false, "V01 pipe"), test::issueOf(kCategory, {2}, false, "V02 duct"),
          test::issueOf(kCategory, {3}, false, "V03 pipe"), test::issueOf(kCategory, {4}, false, "V04 duct"),
          test::issueOf(kCategory, {5}, false, "V05 pipe")});
  std::vector<std::string> afterSearches;
  for (std::string const& step : c.steps) {
    // "+3" clicks row 3 of what is shown at that moment, "?duct" searches for "duct", and "?"
    // searches for the empty text, which shows all rows again.
    if (step.starts_with('+')) {
      ASSERT_TRUE(f.listControl.native->ctrlClick(std::stoul(step.substr(1)))) << step;
      f.idle();
      // A click is expected to mark rows read and set position markers, so its calls are dropped;
      // only those of a search count.
      f.owner.log.clear();
      f.owner.host.log->clear();
      continue;
    }
    f.list->vSetSearchFilter(step.substr(1));
    f.idle();
    // Whatever reaches the owner's log after a search fails the test; of the host's calls only
    // positionMarkersSet does.
    for (std::string const& call : f.owner.log.take()) {
      afterSearches.push_back(step + ": " + call);
    }
    for (std::string const& call : f.owner.host.log->take()) {
      if (call.starts_with("positionMarkersSet")) {
        afterSearches.push_back(step + ": " + call);
      }
    }
  }

  EXPECT_EQ(selectedValves(), c.selected);
  std::optional<std::size_t> const mark = f.listControl.control->getSelectionMark();
  EXPECT_EQ(mark ? valveAt(*mark) : std::string("-"), c.mark);
  EXPECT_THAT(afterSearches, IsEmpty()) << "a search marked rows read or moved the position markers";
  EXPECT_THAT(f.extraInfoLines(), ElementsAreArray(c.extraInfo));
  EXPECT_THAT(sink.messages(), IsEmpty());
}

// The first case selects row 3, V04; the search for duct shows V02 and V04, so the selection has
// to move to row 1. Where V01 is hidden its selection is lost for good, even after the search is
// cleared. With "+1", "+3", "+3", "?duct" the second click on V04 deselects it but leaves the mark
// there, so V02 is selected and V04 marked. Where nothing stays selected, the box lists the issues
// of the rows shown.
INSTANTIATE_TEST_SUITE_P(
    ListControlBase, SearchSelectionTest,
    ::testing::Values(
        SearchSelectionCase{"AKeptRowMovesUpWithItsSelection", {"+3", "?duct"}, "V04", "V04", {"V04 duct"}},
        SearchSelectionCase{"AHiddenRowIsDeselectedAndNoOtherRowTakesItsPlace",
                            {"+0", "?duct"},
                            "",
                            "-",
                            {"V02 duct", "V04 duct"}},
        SearchSelectionCase{
            "OfTwoRowsOnlyTheOneStillShownStaysSelected", {"+0", "+3", "?duct"}, "V04", "V04", {"V04 duct"}},
        SearchSelectionCase{"AHiddenRowDoesNotComeBackWhenTheSearchIsCleared",
                            {"+0", "+3", "?duct", "?"},
                            "V04",
                            "V04",
                            {"V04 duct"}},
        SearchSelectionCase{"TwoRowsShownByTheSearchStaySelected",
                            {"+2", "+4", "?pipe"},
                            "V03,V05",
                            "V05",
                            {"V03 pipe", "V05 pipe"}},
        SearchSelectionCase{"ARowFollowedThroughNarrowingAndClearingMovesBackDown",
                            {"+2", "+4", "?pipe", "?V05", "?"},
                            "V05",
                            "V05",
                            {"V05 pipe"}},
        SearchSelectionCase{"ARowSelectedDuringASearchKeepsItsRowWhenTheSearchIsCleared",
                            {"?duct", "+1", "?"},
                            "V04",
                            "V04",
                            {"V04 duct"}},
        SearchSelectionCase{
            "TheMarkStaysOnARowTheUserDeselected", {"+1", "+3", "+3", "?duct"}, "V02", "V04", {"V02 duct"}},
        SearchSelectionCase{
            "AMarkOnAHiddenRowGoesToTheSelectedRowShown", {"+3", "+0", "?duct"}, "V04", "V04", {"V04 duct"}}),
    [](::testing::TestParamInfo<SearchSelectionCase> const& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace qor::log::issue::ui
