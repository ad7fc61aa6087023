/*
 * Drives the issue log panel through headless controls that tests can click, focus and render to
 * text, with no real window. The fixture's tests run on the small project, whose 4 issues and 3
 * clashes are what the expected counts and strings rest on, while the last test loads the sample
 * file and checks only that it fills the panel. A test acts through a control or a panel call,
 * lets the panel catch up with idle() where work is deferred, then compares the rendered text,
 * status line, title or store. Changing the small project's data therefore means changing these
 * strings too.
 */
#include "IssueLog/HeadlessIssueLog.h"
#include "IssueLog/SelectedRowsText.h"
#include "NodeSearch.h"
#include "ProjectFile/ProjectFileLoader.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlMessageNodes.h"
#include "SmallProject.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

namespace qor::issuelog {
namespace {

using test::findByText;
using test::SmallProject;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using MessageNodes = log::issue::ui::ListControlMessageNodes;

// googletest builds a new fixture for each TEST_F, so a test may resolve issues, add arrivals or
// switch filters without affecting the next one.
class IssueLogPanelTest : public ::testing::Test {
 protected:
  // The check can only be switched on here, in the body: log has to exist first, and the panel's
  // own switching off would otherwise come later and win.
  IssueLogPanelTest() : log(parseProjectFile(SmallProject::json(), "small.json")) {
    // Test binaries fail on a violation of the tree control's contract; the panel switches the
    // check off for speed.
    log.tree.native->contractCheckSet(true);
  }

  // Looks the node up in the filter tree, so a node that a filter has taken out is not found and
  // the answer is false. The idle step runs either way, and callers see the lists already
  // refilled.
  bool click(std::string const& text) {
    node::NodeInterface* const node =
        findByText(*panel().panel().treeController()->filters().filterTree(), text);
    bool const clicked = node != nullptr && log.tree.native->click(*node);
    panel().idle();
    return clicked;
  }
  IssueLogPanel& panel() { return log.panel(); }
  bool storeHolds(char const* guid) {
    for (auto const& issue : panel().store().issuesGet()) {
      if (issue->guid == SmallProject::guid(guid)) {
        return true;
      }
    }
    return false;
  }

  HeadlessIssueLog log;
};

// The filter labels read unread/total and drop the first part at zero: both errors are read, hence
// "2 Errors", while one of three clashes is unread, hence "1/3 Clashes". The 2 + 1 + 1 issues make
// the store's 4; clashes are not in that number.
TEST_F(IssueLogPanelTest, OpensOnTheIssueThatAsksForANotificationWithNothingNew) {
  EXPECT_EQ(panel().store().size(), 4U);
  EXPECT_EQ(panel().title(), "Issue log");
  // I1 is shown, its row selected and therefore read: only I3 and I4 are left unread.
  std::string const text = log.render();
  EXPECT_THAT(text, HasSubstr(">       Velocity too high"));
  EXPECT_THAT(text, HasSubstr("[x] 2 Errors  [x] 1/1 Warnings  [x] 1/1 Messages  [x] 1/3 Clashes"));
  EXPECT_THAT(text, HasSubstr("*Small plant [2]*"));
  EXPECT_THAT(text, HasSubstr("[Previous unread] 2 unread [Next unread]"));
  EXPECT_THAT(panel().status().text(), HasSubstr("Selected: Pipe P-1"));
  EXPECT_THAT(panel().status().text(), HasSubstr("Active model: HVAC model"));
}

// Brackets after a text hold its unread count, then its children. Counts add up towards the root:
// HS-01 [1] and DCW [1] give Small plant [2]. "Velocity too high" has no count because its issues
// are read, and the collision tree counts separately.
TEST_F(IssueLogPanelTest, TheTreeHoldsEachSystemWithItsActionsAndTheirMessagesBelowTheGroupNode) {
  EXPECT_EQ(log.tree.native->structure(),
            "root[Small plant [2]["
            "HS-01 [1][Pipe sizing [1][Velocity too high Preset calculated [1]]] "
            "DCW [1][Hygiene check [1][Dead leg [1]]]] "
            "Collision detection [1][Ducts against pipes [1][P-1 crosses W-1 [1] P-2 crosses W-2 V-1 crosses "
            "W-2]]]");
}

TEST_F(IssueLogPanelTest, RowsShowTheProjectsNamesAndTimesAndFallBackToTheObjectsSystem) {
  struct Case {
    char const* node;  // empty: the list the panel opens with
    bool clashList;
    std::vector<std::string> rows;  // parts of the rendered list
  };
  // The cases run in order on one panel. The one with the empty node must stay first, since it
  // checks the list as opened and any click before it would replace those rows.
  std::vector<Case> const cases = {
      {"",
       false,
       {"     |  | Object | Description | Profession | Model | System type | System | Time\n", "| Pipe P-1 |",
        "2.1 m/s in P-1 | Heating | HVAC model | Heating | HS-01 | 2024-05-14 09:30:00\n",
        "1.9 m/s in P-2 | Heating | HVAC model | Heating | HS-01 | 2024-05-14 09:31:00\n"}},
      // Valve V-1 has no profession: the system type stands in.
      {"Small plant",
       false,
       {"| Valve V-1 |", "V-1: preset 3 | Heating | HVAC model | Heating | HS-01 | 2024-05-14 09:32:00\n",
        "4 m dead leg behind W-1 | Plumbing | Plumbing model | Sanitary | DCW | 2024-05-14 09:33:00\n"}},
      // A clash has no system: each row shows its object's system and system type, in the issue
      // list's columns, with the clash icon and (unread) the read column's mark.
      {"Ducts against pipes",
       true,
       {"     |  | Object | Description | Profession | Model | System type | System | Time\n",
        "[img 16x16] | [img 16x16] | Pipe P-1 |",
        "P-1 crosses W-1 | Heating | HVAC model | Heating | HS-01 | \n",
        "[img 16x16] | [img 16x16] | Pipe W-1 |",
        "P-1 crosses W-1 | Plumbing | Plumbing model | Sanitary | DCW | \n"}},
      {"V-1 crosses W-2",
       true,
       {"[img 16x16] |  | Valve V-1 |        V-1 crosses W-2 | Heating | HVAC model | Heating | HS-01 | \n"}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.node);
    if (*c.node != '\0') {
      ASSERT_TRUE(click(c.node));
    }
    // Clashes are shown in the last spare list, issues in the main one; reading the wrong one
    // would compare rows of a list that is not on show.
    std::string const rows = (c.clashList ? log.spareLists.back() : log.list).native->render();
    for (std::string const& row : c.rows) {
      EXPECT_THAT(rows, HasSubstr(row));
    }
  }
}

// The count is of arrivals not yet noticed, apart from the store's size: 4 issues plus 3 make 7,
// and focusing the tree clears only the title.
TEST_F(IssueLogPanelTest, ArrivalsAreCountedInTheTitleUntilThePanelGetsTheFocus) {
  EXPECT_EQ(panel().arrive(3), 3U);
  EXPECT_EQ(panel().store().size(), 7U);
  EXPECT_EQ(panel().title(), "Issue log (3 new)");
  log.tree.native->focus(true);
  EXPECT_EQ(panel().title(), "Issue log");
}

// Each call is one run of the checks: its issues carry that run's number, not their own.
TEST_F(IssueLogPanelTest, ArrivalsNameTheCheckRunTheyCameFrom) {
  ASSERT_EQ(panel().arrive(3), 3U);
  ASSERT_EQ(panel().arrive(2), 2U);
  std::map<std::string, int> runs;
  for (auto const& issue : panel().store().issuesGet()) {
    // Issues from the project file lack this suffix and are skipped. Adding 1 steps over the
    // leading space, so the key is "(check run 1)" up to the end of the text.
    if (std::size_t const at = issue->text.find(" (check run "); at != std::string::npos) {
      ++runs[issue->text.substr(at + 1)];
    }
  }
  EXPECT_EQ(runs, (std::map<std::string, int>{{"(check run 1)", 3}, {"(check run 2)", 2}}));
}

// Choosing the solver only marks the work; the removal waits for idle(), so the two checks on
// either side of that call must keep their order. The second error shares the tree node and has to
// survive.
TEST_F(IssueLogPanelTest, AResolvedIssueLeavesTheStoreAtTheNextIdleStep) {
  ASSERT_TRUE(panel().selectIssue(SmallProject::guid(SmallProject::kIssue1)));
  panel().idle();
  qor::ui::PopupMenu const* const menu = log.list.native->rightClick(0);
  ASSERT_NE(menu, nullptr);
  qor::ui::MenuEntry const* const solver = menu->findEntry(MessageNodes::kMenuIdIssueSolver);
  ASSERT_NE(solver, nullptr);
  EXPECT_EQ(solver->text(), "Increase the diameter");
  ASSERT_TRUE(log.list.native->chooseMenuEntry(MessageNodes::kMenuIdIssueSolver));
  EXPECT_TRUE(storeHolds(SmallProject::kIssue1));  // the list finishes its menu first

  panel().idle();

  EXPECT_FALSE(storeHolds(SmallProject::kIssue1));
  EXPECT_TRUE(storeHolds(SmallProject::kIssue2));
  EXPECT_THAT(panel().status().text(), StartsWith("Resolved 1 issue"));
}

// Row 0 is Pipe W-1, an object of the Plumbing model, while the panel opens with the HVAC model
// active. The status line is checked with no idle step after the menu choice, so the change has to
// show at once.
TEST_F(IssueLogPanelTest, ActivatingTheModelOfAPlumbingIssueShowsInTheStatusLine) {
  ASSERT_TRUE(panel().selectIssue(SmallProject::guid(SmallProject::kIssue4)));
  panel().idle();
  qor::ui::PopupMenu const* const menu = log.list.native->rightClick(0);
  ASSERT_NE(menu, nullptr);
  qor::ui::MenuEntry const* const activate = menu->findEntry(MessageNodes::kMenuIdActivateModel);
  ASSERT_NE(activate, nullptr);
  EXPECT_EQ(activate->text(), "Activate model");
  EXPECT_FALSE(activate->isDisabled());

  ASSERT_TRUE(log.list.native->chooseMenuEntry(MessageNodes::kMenuIdActivateModel));

  EXPECT_THAT(panel().status().text(), HasSubstr("Active model: Plumbing model"));
}

TEST_F(IssueLogPanelTest, AClashShowsItsObjectsInTheClashList) {
  ASSERT_TRUE(click("P-1 crosses W-1"));
  EXPECT_FALSE(log.list.native->isVisible());
  ASSERT_TRUE(log.spareLists.back().native->isVisible());
  std::string const rows = log.spareLists.back().native->render();
  EXPECT_THAT(rows, HasSubstr("Pipe P-1"));
  EXPECT_THAT(rows, HasSubstr("Pipe W-1"));
  // Selected alone, the clash is read: no mark in the read column, and the button counts it.
  EXPECT_THAT(rows, HasSubstr("[img 16x16] |  | Pipe P-1 |"));
  EXPECT_EQ(log.filterButtons[IssueLogControls::kClashes].native->getText(), "3 Clashes");
  EXPECT_THAT(panel().status().text(), StartsWith("Clash: P-1 crosses W-1"));

  // Switching the collision filter off takes the clash tree out.
  ASSERT_TRUE(log.filterButtons[IssueLogControls::kClashes].native->click());
  // A null answer here means the whole collision branch left the filter tree, not just its
  // clashes.
  EXPECT_EQ(findByText(*panel().panel().treeController()->filters().filterTree(), "Collision detection"),
            nullptr);
}

TEST_F(IssueLogPanelTest, SearchNarrowsTheListThroughTheSearchBox) {
  ASSERT_TRUE(click("Small plant"));
  // Rows count objects, not issues: four issues give five rows because the dead leg issue has two
  // pipes, which are also the two rows the search leaves.
  EXPECT_EQ(log.list.native->getItemCount(), 5U);  // P-1, P-2, V-1, W-1, W-2
  panel().search("dead leg");
  EXPECT_EQ(log.searchBox.native->getText(), "dead leg");
  EXPECT_EQ(log.list.native->getItemCount(), 2U);
}

// The read-state column's mark follows the row's read state as it is now, not as it was when the
// texts were taken.
TEST_F(IssueLogPanelTest, UnreadRowsCarryAMarkInTheReadStateColumn) {
  ASSERT_TRUE(click("Small plant"));
  std::string const rows = log.list.native->render();
  EXPECT_THAT(rows, HasSubstr("[img 16x16] | [img 16x16] | Valve V-1 |"));  // unread
  EXPECT_THAT(rows, HasSubstr("[img 16x16] |  | Pipe P-2 |"));              // read
  // Row 2 follows P-1 and P-2. Clicking the parent node left V-1 unread; selecting its own row is
  // what marks it read.
  ASSERT_TRUE(log.list.native->click(2));                                   // V-1
  log.panel().idle();
  EXPECT_THAT(log.list.native->render(), HasSubstr("[img 16x16] |  | Valve V-1 |"));
}

TEST_F(IssueLogPanelTest, ASearchCountsTheRowsItLeavesAndSaysWhenThereAreNone) {
  ASSERT_TRUE(click("Small plant"));
  panel().search("dead leg");
  panel().idle();
  EXPECT_EQ(panel().status().rows(), "2 of 5 rows");
  EXPECT_EQ(panel().emptyListText(), "");
  panel().search("nothing like it");
  panel().idle();
  EXPECT_EQ(panel().status().rows(), "0 of 5 rows");
  EXPECT_EQ(panel().emptyListText(), "No rows match \"nothing like it\"");
  // An empty search is no search: the row count disappears instead of reading "5 of 5 rows".
  panel().search("");
  panel().idle();
  EXPECT_EQ(panel().status().rows(), "");
  EXPECT_EQ(panel().emptyListText(), "");
}

// The whole rendering is compared, so a failed lookup may not move the selection, mark anything
// read or alter the status shown there.
TEST_F(IssueLogPanelTest, SelectingAnUnknownIssueChangesNothing) {
  std::string const before = log.render();
  EXPECT_FALSE(panel().selectIssue(SmallProject::guid("99999999-0000-4000-8000-000000000000")));
  EXPECT_EQ(log.render(), before);
}

TEST_F(IssueLogPanelTest, CopiedRowsAreTheShownColumnsTabSeparated) {
  ASSERT_TRUE(panel().selectIssue(SmallProject::guid(SmallProject::kIssue4)));
  panel().idle();
  // One issue selects a row for each of its objects, so the copy below has two lines. The icon and
  // read columns are left out, and no header line is added.
  ASSERT_EQ(log.list.native->getSelectedItems(), (std::vector<std::size_t>{0, 1}));  // both objects of I4
  EXPECT_EQ(
      SelectedRowsText::of(*log.list.control),
      "Pipe W-1\t4 m dead leg behind W-1\tPlumbing\tPlumbing model\tSanitary\tDCW\t2024-05-14 09:33:00\n"
      "Pipe W-2\t4 m dead leg behind W-1\tPlumbing\tPlumbing model\tSanitary\tDCW\t2024-05-14 09:33:00\n");
}

// Uses lower bounds instead of exact numbers, so the sample's content can change as long as each
// part has something to show. The plain title means that loaded issues do not count as new.
TEST(IssueLogSampleTest, TheSampleOpensWithEveryPartOfThePanelFilled) {
  HeadlessIssueLog log(loadProjectFile(QOR_ISSUE_LOG_SAMPLE));
  std::string const text = log.render();
  EXPECT_THAT(text, HasSubstr("Collision detection"));
  EXPECT_THAT(text, HasSubstr("Errors"));
  EXPECT_GT(log.list.native->getItemCount(), 0U);
  EXPECT_GT(log.extraInfo.native->lines().size(), 0U);
  EXPECT_EQ(log.panel().title(), "Issue log");
}

}  // namespace
}  // namespace qor::issuelog
