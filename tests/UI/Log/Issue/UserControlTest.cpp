/*
 * Drives a whole issue panel, built by PanelHarness, from its two ends: issues go into the store,
 * and clicks, typing and focus changes come in on the native side of the controls. A test then
 * reads the outcome back from the controls' texts, the tree and list dumps, and the recorded calls
 * to the notification and object fakes. Part of the panel's work is put off, so many tests call
 * idle() between an action and the check on it. The issue counts of UserControl are static and the
 * action broadcaster is one shared instance, so what one panel or listener leaves behind there can
 * be seen by another test.
 */
#include "Qor/TestSupport/CapturingAssertSink.h"
#include "Qor/TestSupport/IssueFactory.h"
#include "Qor/TestSupport/Panel/PanelHarness.h"
#include "QorIssueUi/UI/Log/Issue/BaseNode.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlBase.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlItem.h"
#include "QorIssueUi/UI/Log/Issue/UserActionBroadcaster.h"
#include "QorIssueUi/UI/Log/Issue/UserControl.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <utility>

namespace qor::log::issue::ui {
namespace {

using qor::test::PanelHarness;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Type = Category::Type;

// Search texts used, as the host's listeners hear them.
class SearchTextListener : public UserActionListenerInterface {
 public:
  // Only search texts matter here, so the other notifications are taken and dropped.
  void vIssueListActionPerformed(int) override {}
  void vNamedActionPerformed(std::string const&) override {}
  void vUnreadNavigationPerformed(int) override {}
  // Texts are kept in order with repeats, so a text broadcast twice would show up as two entries.
  void vSearchTextUsed(std::string const& text) override { texts.push_back(text); }
  void vFilterChanged(int, bool, FilterStates const&) override {}
  void vOtherActionPerformed(std::any const&) override {}
  std::vector<std::string> texts;
};

// Splits text at each line feed. A closing line feed adds no empty last line, so "a\nb\n" and
// "a\nb" both give {"a", "b"}, and an empty text gives no lines; empty lines in the middle are
// kept.
std::vector<std::string> lines(std::string const& text) {
  std::vector<std::string> result;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t const end = text.find('\n', start);
    // On the last line without a line feed, end is npos and the length is far too large; substr
    // cuts it to what is left, so the rest of the text is taken before the loop ends.
    result.push_back(text.substr(start, end - start));
    if (end == std::string::npos) {
      break;
    }
    start = end + 1;
  }
  return result;
}

// The parameters carry object functions but no factory for the tree controller. Construction must
// report that and still finish, leaving a null tree controller, and the static counts must answer
// 0 instead of failing on the missing tree.
TEST(UserControlTest, MissingTreeControllerFactoryIsReportedAndThePanelIsCurrentAnyway) {
  // Created before the panel, because the report comes while the panel is being constructed.
  test::CapturingAssertSink asserts;
  UserControlParams params;
  params.objectFunctions = std::make_unique<test::FakeObjectFunctions>();
  auto const panel = std::make_shared<UserControl>(params);
  EXPECT_THAT(asserts.messages(), ElementsAre("Function for creating tree controller not provided."));
  EXPECT_EQ(panel->treeController(), nullptr);
  EXPECT_EQ(UserControl::iGetNumberOfIssues(), 0U);
  EXPECT_EQ(UserControl::iGetNumberOfNewIssues(), 0U);
}

TEST(UserControlTest, ExistingIssuesAreFedInAndCountedOnceEach) {
  PanelHarness::Options options;
  // The panel does not listen to the store yet, so the three issues added below are already there
  // when it is told to take them in.
  options.register_ = false;
  PanelHarness harness(options);
  harness.add(Type::Error, 1, 2, 3, {1});
  harness.add(Type::Error, 1, 2, 3, {2});
  harness.add(Type::Warning, 1, 2, 4, {1});
  harness.panel->registerAsStorageListener(harness.store->broadcaster(), harness.store);
  // Cleared after the registration, so that the log holds the calls of the intake alone.
  harness.notification.log.clear();
  harness.panel->addExistingIssuesInStorage();

  // Each of the three issues gives a new count followed by "added", and the intake closes with the
  // final count once more.
  EXPECT_THAT(harness.notification.log.calls(),
              ElementsAre("count(1)", "added", "count(2)", "added", "count(3)", "added", "count(3)"));
  EXPECT_EQ(harness.unreadCount.control->getText(), "3 unread");
  EXPECT_TRUE(harness.nextButton.native->isEnabled());
  EXPECT_EQ(harness.filterButtons[0].control->getText(), "2/2 Errors");
  EXPECT_EQ(harness.filterButtons[1].control->getText(), "1/1 Warnings");
  EXPECT_EQ(harness.filterButtons[2].control->getText(), "0 Messages");
  EXPECT_EQ(UserControl::iGetNumberOfIssues(), 3U);
  EXPECT_EQ(UserControl::iGetNumberOfNewIssues(), 3U);
  harness.panel->unregisterAsStorageListener(harness.store->broadcaster());
}

// A store taken in batch by batch (each batch added, then handed to addExistingIssues, the panel
// registered after the last) leaves the panel as one addExistingIssuesInStorage on the filled
// store does: the same tree, counts, new-issue set, navigator and list, and the same answers to a
// later arrival. Random issues with repeats (equal issues count once as new), read ones, and
// batch sizes from one issue to all of them.
TEST(UserControlTest, ExistingIssuesTakenInBatchesLeaveThePanelAsOneIntakeDoes) {
  // The seed alone decides the issues, the batch size and whether the total is announced, and
  // SCOPED_TRACE names it on a failure, so a failing case can be run again by itself.
  for (std::uint32_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    // Draws from 1 to most, both included, which is why uses as an index subtract 1. A most of 0
    // would be an invalid range.
    auto const upTo = [&random](std::uint32_t most) {
      return std::uniform_int_distribution<std::uint32_t>(1, most)(random);
    };
    std::vector<std::shared_ptr<IssueInstance>> issues;
    std::size_t const count = upTo(400);
    for (std::size_t i = 0; i < count; ++i) {
      // About one issue in ten repeats an earlier one. The check for an empty vector comes first
      // because there is nothing to repeat yet and upTo(0) must not be called.
      if (!issues.empty() && upTo(10) == 1) {
        // An equal issue again (another instance): new once only.
        IssueInstance const& again = *issues[upTo(static_cast<std::uint32_t>(issues.size())) - 1];
        issues.push_back(std::make_shared<IssueInstance>(again));
        continue;
      }
      static constexpr std::array<Type, 3> kTypes{Type::Error, Type::Warning, Type::Message};
      // The compiler may evaluate these draws in any order, so the issues of a seed can differ
      // between builds. The comparison does not suffer, since both runs read the same finished
      // vector.
      issues.push_back(PanelHarness::makeIssue(kTypes[upTo(3) - 1], upTo(4), upTo(3), upTo(6), {upTo(9)},
                                               upTo(3) == 1, "issue " + std::to_string(i)));
    }
    // At least 1, so the batch loop moves on, and at most count, which makes a single batch of
    // everything.
    std::size_t const batch = upTo(static_cast<std::uint32_t>(count));

    // Plays the whole scenario on a fresh panel and returns all that is compared as one string, so
    // that any difference between the two ways of intake shows as a text mismatch.
    auto const seen = [&](bool batched) {
      PanelHarness::Options options;
      options.register_ = false;
      PanelHarness harness(options);
      if (batched) {
        for (std::size_t first = 0; first < issues.size(); first += batch) {
          // The last batch may be shorter: 10 issues in batches of 4 give parts of 4, 4 and 2.
          // Without the min, subspan would reach past the end of the vector.
          std::span<std::shared_ptr<IssueInstance> const> const part =
              std::span(issues).subspan(first, std::min(batch, issues.size() - first));
          for (auto const& issue : part) {
            harness.store->issueAdd(issue);
          }
          // Told how many are coming or not: the room is made once or grows.
          harness.panel->addExistingIssues(part, seed % 2 == 0 ? issues.size() : 0);
        }
        // Registered only now, so that the issueAdd calls above do not reach the panel through the
        // broadcast as well as through addExistingIssues.
        harness.panel->registerAsStorageListener(harness.store->broadcaster(), harness.store);
      } else {
        for (auto const& issue : issues) {
          harness.store->issueAdd(issue);
        }
        harness.panel->registerAsStorageListener(harness.store->broadcaster(), harness.store);
        harness.panel->addExistingIssuesInStorage();
      }
      std::string state = harness.treeText();
      // Appends the button texts, the navigator's window, both static counts and the last
      // notification call. Only the last one is compared, so batches are free to notify in a
      // different sequence as long as they end at the same call.
      auto const counts = [&] {
        for (auto const& button : harness.filterButtons) {
          state += "|" + button.control->getText();
        }
        state += "|" + harness.unreadCount.control->getText() + "|" +
                 std::to_string(UserControl::iGetNumberOfNewIssues()) + "|" +
                 std::to_string(UserControl::iGetNumberOfIssues()) + "|" +
                 harness.notification.log.calls().back();
      };
      // Taken before selectFirstNewIssue, which empties the set of new issues and would hide a
      // difference in it.
      counts();
      harness.panel->selectFirstNewIssue();
      harness.idle();
      state += "\n" + harness.listText();
      // A later arrival goes through the store's broadcast as ever.
      harness.store->issueAdd(PanelHarness::makeIssue(Type::Error, 1, 1, 1, {1}, false, "arrival"));
      harness.idle();
      counts();
      state += "\n" + harness.treeText() + harness.listText();
      harness.panel->unregisterAsStorageListener(harness.store->broadcaster());
      return state;
    };
    // The single intake is the reference; each batched run must reproduce its string exactly.
    std::string const whole = seen(false);
    EXPECT_EQ(seen(true), whole) << "batches of " << batch;
  }
}

// In the tree text, stars and a number in brackets mark nodes with unread issues. The read msg4
// therefore stands plain and adds nothing to its parents, and removing it leaves every count at 1.
TEST(UserControlTest, TreeShowsUnreadCountsAndFollowsTheStore) {
  PanelHarness harness;
  harness.add(Type::Error, 1, 2, 3, {1});
  auto const read = harness.add(Type::Error, 1, 2, 4, {1}, true);
  EXPECT_THAT(lines(harness.treeText()), ElementsAre("  *Issues [1]*", "    *si1 [1]*", "      *action2 [1]*",
                                                     "        *msg3 [1]*", "        msg4"));
  harness.store->issuesRemove({read});
  EXPECT_THAT(lines(harness.treeText()),
              ElementsAre("  *Issues [1]*", "    *si1 [1]*", "      *action2 [1]*", "        *msg3 [1]*"));
  harness.store->removeAll();
  EXPECT_EQ(harness.treeText(), "");
  EXPECT_EQ(harness.filterButtons[0].control->getText(), "0 Errors");
  EXPECT_EQ(harness.unreadCount.control->getText(), "No unread issues");
  EXPECT_FALSE(harness.previousButton.native->isEnabled());
}

// The second argument of issueAdd is the flag. The node appears and "added" is still reported, but
// there is no count call before it, and the filter button and the new-issue count stay at zero.
TEST(UserControlTest, IssueAddedWithTheStoreFlagEntersTheTreeButNotTheCounts) {
  PanelHarness harness;
  harness.notification.log.clear();
  harness.store->issueAdd(PanelHarness::makeIssue(Type::Error, 1, 2, 3, {1}, false, "flagged"), true);
  EXPECT_NE(harness.nodeByText("msg3"), nullptr);
  EXPECT_EQ(harness.filterButtons[0].control->getText(), "0 Errors");
  EXPECT_EQ(UserControl::iGetNumberOfNewIssues(), 0U);
  EXPECT_THAT(harness.notification.log.calls(), ElementsAre("added"));
}

// The list has a row per object, not per issue: msg3's one issue on objects 7 and 8 gives two
// rows, and the group node adds msg4's row to make three.
TEST(UserControlTest, SelectingANodeFillsTheListWithItsIssues) {
  PanelHarness harness;
  harness.add(Type::Error, 1, 2, 3, {7, 8}, false, "Pipe too long");
  harness.add(Type::Error, 1, 2, 4, {9}, false, "Other message");
  ASSERT_TRUE(harness.clickNode("msg3"));
  EXPECT_TRUE(harness.panel->isIssueListControlCurrent());
  EXPECT_EQ(harness.list.control->getItemCount(), 2U);
  EXPECT_EQ(harness.list.control->getColumnCount(), 9U);
  EXPECT_EQ(harness.list.native->columnWidth(1), 18);
  EXPECT_THAT(harness.listText(), HasSubstr("1:7"));
  EXPECT_THAT(harness.listText(), HasSubstr("1:8"));
  EXPECT_THAT(harness.listText(), ::testing::Not(HasSubstr("1:9")));

  ASSERT_TRUE(harness.clickNode("Issues"));
  EXPECT_EQ(harness.list.control->getItemCount(), 3U);
}

// The first selection meets a toolkit list without columns yet; the extra info box must still
// show the lines of every row, as on every later selection.
TEST(UserControlTest, FirstSelectionAfterTheStartFillsTheExtraInfoBoxWithEveryRowsLines) {
  PanelHarness harness;
  harness.add(Type::Error, 1, 2, 3, {7}, false, "Pipe too long");
  harness.add(Type::Error, 1, 2, 3, {8}, false, "Pipe too long");
  harness.add(Type::Error, 1, 2, 4, {9}, false, "Duct too short");
  // The test means something only while the list has no columns, so this condition is asserted
  // before the first click.
  ASSERT_EQ(harness.list.control->getColumnCount(), 0U);
  ASSERT_TRUE(harness.clickNode("msg3"));
  EXPECT_THAT(harness.extraInfo.native->lines(), ElementsAre("Pipe too long (2 objects)"));
  ASSERT_TRUE(harness.clickNode("Issues"));
  // The two pipe issues share one line that counts their objects, and the duct line comes first
  // although its issue was added last.
  EXPECT_THAT(harness.extraInfo.native->lines(), ElementsAre("Duct too short", "Pipe too long (2 objects)"));
  ASSERT_TRUE(harness.clickNode("msg4"));
  EXPECT_THAT(harness.extraInfo.native->lines(), ElementsAre("Duct too short"));
}

// The text typed with no list shown must be applied when the list is filled: "pipe" matches "Pipe
// too long" whatever the case and leaves one of two rows. Emptying the box brings the other row
// back without a new selection.
TEST(UserControlTest, SearchTextTypedBeforeTheSelectionFiltersTheNewList) {
  PanelHarness harness;
  harness.add(Type::Error, 1, 2, 3, {7}, false, "Pipe too long");
  harness.add(Type::Error, 1, 2, 3, {8}, false, "Duct too short");
  harness.searchBox.native->type("pipe");
  ASSERT_TRUE(harness.clickNode("msg3"));
  EXPECT_EQ(harness.list.control->getItemCount(), 1U);
  harness.searchBox.control->setText("");
  EXPECT_EQ(harness.list.control->getItemCount(), 2U);
}

TEST(UserControlTest, RowSelectionIsProcessedOnceAtIdleAndMarksTheRowsRead) {
  PanelHarness harness;
  auto const first = harness.add(Type::Error, 1, 2, 3, {7});
  auto const second = harness.add(Type::Error, 1, 2, 3, {8});
  ASSERT_TRUE(harness.clickNode("msg3"));
  harness.objectLog->clear();
  harness.list.native->click(0);
  harness.list.native->ctrlClick(1);
  EXPECT_THAT(harness.objectLog->calls(), ElementsAre()) << "nothing happens before idle";
  EXPECT_FALSE(first->read);
  harness.idle();
  // Two clicks end in a single pass over the final selection: one clear, then one call with both
  // objects, instead of a round for each click.
  EXPECT_THAT(harness.objectLog->calls(), ElementsAre("objectsSelectionClear()", "objectsSelect(7@0,8@0)",
                                                      "positionMarkersSet(7@0,8@0)"));
  EXPECT_TRUE(first->read);
  EXPECT_TRUE(second->read);
  EXPECT_EQ(harness.unreadCount.control->getText(), "No unread issues");
  // With nothing unread the button drops the unread part and shows the total alone; marking as
  // read removes no issue.
  EXPECT_EQ(harness.filterButtons[0].control->getText(), "2 Errors");
  harness.objectLog->clear();
  // A second idle with no new click must find no pending work, or the host's selection would be
  // set again on every idle.
  harness.idle();
  EXPECT_THAT(harness.objectLog->calls(), ElementsAre()) << "processed once";
}

// Selecting an issue that names many objects (as --select-issue does) selects a row per object,
// each related to all the others. The rows read the issue's objects, which they share, and none
// keeps a set of the others: each keeping the other N - 1 made the selection quadratic in time
// and memory (7 GB at 10k objects).
TEST(UserControlTest, TheRowsOfAnIssueOfManyObjectsShareItsObjectsWhenSelected) {
  PanelHarness harness;
  std::vector<std::uint32_t> objects(2000);
  // The objects are numbered 7 to 2006, so object 5000 below falls outside them and gets the row
  // after the issue's 2000 rows, index 2000.
  std::iota(objects.begin(), objects.end(), 7U);
  auto const issue = PanelHarness::makeIssue(Type::Error, 1, 2, 3, objects, false, "Clearance");
  harness.store->issueAdd(issue);
  harness.add(Type::Error, 1, 2, 3, {5000});  // a row the issue does not relate
  harness.panel->selectIssueInstance(*issue);
  harness.idle();

  std::set<std::size_t> issueRows;
  for (std::size_t row = 0; row < objects.size(); ++row) {
    issueRows.insert(row);
  }
  EXPECT_EQ(harness.list.control->getSelectedItemCount(), objects.size());
  // Every row of the issue is related because each is selected together with the others, which all
  // point back to it. With a single row selected, that row itself is not in the set.
  EXPECT_EQ(harness.panel->relatedItems(), issueRows);
  EXPECT_TRUE(harness.list.control->isRowRelated(1999));
  EXPECT_FALSE(harness.list.control->isRowRelated(2000));
  auto const* const list = dynamic_cast<ListControlBase const*>(harness.panel->getCurrentListControl());
  ASSERT_NE(list, nullptr);
  std::size_t rowsOfTheIssue = 0;
  std::size_t rowsKeepingRelatedObjects = 0;
  list->forEachItem([&](ListControlItemInterface const& item) {
    // A cast to a reference throws on a row of another type, so such a row fails the test instead
    // of being left out of the counts.
    auto const& row = dynamic_cast<ListControlItem const&>(item);
    // Compares addresses, not contents: the rows must refer to the very instance put into the
    // store. The row of object 5000 has another one, so the sum is 2000 and not 2001.
    rowsOfTheIssue += row.firstInstance() == issue.get() ? 1 : 0;
    rowsKeepingRelatedObjects += row.relatedObjectsHeld() ? 1 : 0;
  });
  EXPECT_EQ(rowsOfTheIssue, objects.size());
  EXPECT_EQ(rowsKeepingRelatedObjects, 0U);
}

TEST(UserControlTest, RelatedRowsOfTheSelectionAreHighlightedAfterIdle) {
  PanelHarness harness;
  harness.add(Type::Error, 1, 2, 3, {7, 8});
  harness.add(Type::Error, 1, 2, 3, {9});
  ASSERT_TRUE(harness.clickNode("msg3"));
  harness.list.native->click(0);
  harness.idle();
  // Objects 7, 8 and 9 are rows 0, 1 and 2. Row 0 is selected, so only row 1, the other object of
  // the same issue, is related.
  EXPECT_EQ(harness.panel->relatedItems(), (std::set<std::size_t>{1}));
  EXPECT_TRUE(harness.list.control->isRowRelated(1));
  EXPECT_FALSE(harness.list.control->isRowRelated(2));
}

TEST(UserControlTest, DeletingTheSelectedNodesIssueResetsTheListAndReselectsAtIdle) {
  PanelHarness harness;
  auto const doomed = harness.add(Type::Error, 1, 2, 3, {7});
  harness.add(Type::Error, 1, 2, 4, {8});
  ASSERT_TRUE(harness.clickNode("msg3"));
  EXPECT_EQ(harness.list.control->getItemCount(), 1U);
  harness.store->issuesRemove({doomed});
  // The removal drops the list at once, so no row can refer to the removed issue; choosing another
  // node waits for idle, which then shows msg4's row.
  EXPECT_EQ(harness.panel->getCurrentListControl(), nullptr);
  EXPECT_EQ(harness.list.control->getItemCount(), 0U);
  harness.idle();
  EXPECT_TRUE(harness.panel->isIssueListControlCurrent());
  EXPECT_EQ(harness.list.control->getItemCount(), 1U);
  EXPECT_THAT(harness.listText(), HasSubstr("1:8"));
}

TEST(UserControlTest, RemovingIssuesOutsideTheSelectedNodeKeepsItsListAndRowSelection) {
  PanelHarness harness;
  harness.add(Type::Error, 1, 2, 3, {7, 8});
  auto const elsewhere = harness.add(Type::Error, 1, 2, 4, {9});
  auto const sibling = harness.add(Type::Error, 1, 2, 5, {9});
  ASSERT_TRUE(harness.clickNode("msg3"));
  // Selects the row of object 8, the second one, so that a list quietly rebuilt without its
  // selection would be noticed.
  harness.list.native->click(1);
  harness.idle();
  std::string const before = harness.listText();

  // msg4 loses its only issue and goes; msg3's list stays, selection included.
  harness.store->issuesRemove({elsewhere});
  EXPECT_TRUE(harness.panel->isIssueListControlCurrent());
  EXPECT_EQ(harness.listText(), before);
  harness.idle();
  EXPECT_EQ(harness.listText(), before);
  EXPECT_EQ(harness.list.control->getSelectedItemCount(), 1U);
  EXPECT_EQ(harness.nodeByText("msg4"), nullptr);

  // A second removal before the idle call that does touch the list resets it, and the end of
  // the deletion fills it again.
  harness.store->issuesRemove({sibling});
  // The first issue left in the store is msg3's own, on objects 7 and 8. Dropping object 8 makes a
  // refilled list tell itself apart from a kept one, with one row instead of two.
  auto const own = harness.store->issuesGet().front();
  own->objects.pop_back();  // as if the host changed it; the refill shows what the store holds
  // An issue is added under the selected msg3 and removed again in the same statement, so this
  // removal does touch the shown list while the net content of the store stays the same.
  harness.store->issuesRemove({harness.add(Type::Error, 1, 2, 3, {6})});
  EXPECT_EQ(harness.list.control->getItemCount(), 0U);
  harness.idle();
  EXPECT_EQ(harness.list.control->getItemCount(), 1U);
  EXPECT_THAT(harness.listText(), HasSubstr("1:7"));
}

TEST(UserControlTest, FocusChangesMoveMarkersEmptyNewIssuesAndBroadcastUsedSearchTexts) {
  PanelHarness harness;
  harness.add(Type::Error, 1, 2, 3, {7});
  auto listener = std::make_shared<SearchTextListener>();
  // The broadcaster outlives this test, so the listener must be taken off at the end. The checks
  // in between are EXPECTs, which do not return early; an ASSERT here could skip that step.
  UserActionBroadcaster::getInstance().registerListener(listener);
  harness.notification.log.clear();
  harness.objectLog->clear();

  harness.tree.native->focus(true);  // no node selected yet
  EXPECT_THAT(harness.objectLog->take(), ElementsAre("positionMarkersRemove()"));
  EXPECT_THAT(harness.notification.log.take(), ElementsAre("count(0)"));
  EXPECT_EQ(UserControl::iGetNumberOfNewIssues(), 0U);

  harness.searchBox.native->focus(true);
  harness.searchBox.native->type("pipe");
  harness.searchBox.native->focus(false);
  // Emptied while the box has no focus. The next focus and its loss then find no text, so "pipe"
  // must have been heard exactly once.
  harness.searchBox.control->setText("");
  harness.searchBox.native->focus(true);
  harness.searchBox.native->focus(false);
  EXPECT_THAT(listener->texts, ElementsAre("pipe"));
  UserActionBroadcaster::getInstance().unregisterListener(listener);
}

// The later time stamp is added to the store first, so picking by arrival would select msg3 and
// only picking by time selects msg4. Both have the same notificationKind, which leaves the time to
// decide.
TEST(UserControlTest, SelectFirstNewIssueSelectsTheEarliestNotifyingIssue) {
  PanelHarness harness;
  auto late = PanelHarness::makeIssue(Type::Warning, 1, 2, 3, {7}, false, "late");
  late->notificationKind = 2;
  late->timeStamp = datetime::DateTime(20.0);
  auto early = PanelHarness::makeIssue(Type::Error, 1, 2, 4, {8}, false, "early");
  early->notificationKind = 2;
  early->timeStamp = datetime::DateTime(10.0);
  harness.store->issueAdd(late);
  harness.store->issueAdd(early);
  EXPECT_TRUE(harness.panel->boAreThereAnyUnreadMessagesRemainingThatCausedNotificationToBeDisplayed());
  harness.notification.log.clear();
  harness.panel->selectFirstNewIssue();
  EXPECT_EQ(harness.tree.control->selectedNode(), harness.nodeByText("msg4"));
  EXPECT_EQ(harness.list.control->getSelectedItems(), (std::vector<std::size_t>{0}));
  // The whole set is emptied by one call, including the issue that was not selected, so the count
  // goes from 2 straight to 0.
  EXPECT_THAT(harness.notification.log.calls(), ElementsAre("count(0)"));
  EXPECT_FALSE(harness.panel->boAreThereAnyUnreadMessagesRemainingThatCausedNotificationToBeDisplayed());

  harness.notification.log.clear();
  harness.panel->selectFirstNewIssue();  // nothing new: still reports the empty set
  EXPECT_THAT(harness.notification.log.calls(), ElementsAre("count(0)"));
}

TEST(UserControlTest, SelectingAnIssueOfASwitchedOffTypeSwitchesItBackOn) {
  PanelHarness harness;
  auto const warning = harness.add(Type::Warning, 1, 2, 3, {7});
  // Button 1 is the warning filter; the click switches it off and takes msg3 out of the tree while
  // the issue stays in the store.
  harness.filterButtons[1].native->click();
  harness.idle();  // the end of the deletion the switch caused
  EXPECT_EQ(harness.nodeByText("msg3"), nullptr);
  // Takes the issue without naming a panel. To select it, the filter has to come back on first,
  // since a switched-off type has no node to select.
  vSelectMessageInstance(*warning);
  EXPECT_NE(harness.nodeByText("msg3"), nullptr);
  EXPECT_EQ(harness.tree.control->selectedNode(), harness.nodeByText("msg3"));
  EXPECT_EQ(harness.list.control->getItemCount(), 1U);
  EXPECT_EQ(harness.list.control->getSelectedItems(), (std::vector<std::size_t>{0})) << harness.listText();
}

TEST(UserControlTest, UnreadNavigationCountsTheIssuesItStepsOverAndWrapsAtTheEnds) {
  // A null selectedNode or an empty selectedRow means that the step does not check it; the window
  // text is checked at every step.
  struct Step {
    std::string command;  // "next", "previous" or "click <node>"
    std::string shown;    // the navigator's window afterwards
    char const* selectedNode = nullptr;
    std::optional<std::size_t> selectedRow = std::nullopt;
  };
  struct Session {
    char const* name;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> issues;  // message, object
    std::vector<Step> steps;
  };
  // msg3 lists rows 7 and 8, msg4 row 9; each issue is unread. Past either end the scan wraps
  // to the group node, which lists every row.
  std::vector<Session> const sessions = {
      {"through the rows and on to the next node",
       {{3, 7}, {3, 8}, {4, 9}},
       {{"next", "1 of 3", "msg3", 0},
        {"next", "2 of 3", "msg3", 1},
        {"next", "3 of 3", "msg4"},
        {"next", "1 of 3", "Issues"}}},
      {"back from the first wraps to the last",
       {{3, 7}, {3, 8}, {4, 9}},
       {{"next", "1 of 3"}, {"previous", "3 of 3", "Issues"}, {"previous", "2 of 3", "Issues"}}},
      // Row 8 holds two unread issues; stepping back over it leaves the position at its first.
      {"a row of two issues counts both",
       {{3, 7}, {3, 8}, {3, 8}, {4, 9}},
       {{"next", "1 of 4"},
        {"next", "2..3 of 4"},
        {"next", "4 of 4", "msg4"},
        {"previous", "2..3 of 4", "msg3"},
        {"previous", "1 of 4"}}},
      {"a node the user selects starts the count again",
       {{3, 7}, {3, 8}, {4, 9}},
       {{"next", "1 of 3"}, {"next", "2 of 3"}, {"click msg4", "3 unread"}, {"next", "1 of 3", "msg4"}}},
  };
  for (Session const& session : sessions) {
    SCOPED_TRACE(session.name);
    PanelHarness harness;
    // Each pair is an issue of its own, so repeating {3, 8} puts two issues in one row, and the
    // step onto it shows "2..3 of 4".
    for (auto const& [message, object] : session.issues) {
      harness.add(Type::Error, 1, 2, message, {object});
    }
    // Selecting msg3 fixes the starting point but is not itself a step: the first "next" stops at
    // its row 0 with "1 of N".
    ASSERT_TRUE(harness.clickNode("msg3"));
    for (Step const& step : session.steps) {
      SCOPED_TRACE(step.command);
      if (step.command == "next") {
        harness.nextButton.native->click();
      } else if (step.command == "previous") {
        harness.previousButton.native->click();
      } else {
        // Any other command is taken as a click, and the part after "click " is the node's text:
        // "click msg4" selects msg4.
        ASSERT_TRUE(harness.clickNode(step.command.substr(std::string("click ").size())));
      }
      harness.idle();  // the navigator's selections do not mark rows read
      EXPECT_EQ(harness.unreadCount.control->getText(), step.shown);
      if (step.selectedNode != nullptr) {
        auto const* const selected = dynamic_cast<BaseNode const*>(harness.tree.control->selectedNode());
        EXPECT_EQ(selected != nullptr ? selected->m_text : "(none)", step.selectedNode);
      }
      // Tests whether a row was given, not its value, so an expected row 0 is checked too.
      if (step.selectedRow) {
        EXPECT_EQ(harness.list.control->getSelectedItems(), (std::vector<std::size_t>{*step.selectedRow}));
      }
    }
  }
}

// With two panels alive the counts are those of the second, 2 and not the sum of 3. Destroying the
// first, which is no longer the current one, still sets them to 0 although the second lives on
// with its issues.
TEST(UserControlTest, DestroyingAPanelClearsTheCurrentOneWhicheverItIs) {
  auto first = std::make_unique<PanelHarness>();
  first->add(Type::Error, 1, 2, 3);
  {
    PanelHarness second;
    second.add(Type::Error, 1, 2, 3);
    second.add(Type::Error, 1, 2, 4);
    EXPECT_EQ(UserControl::iGetNumberOfIssues(), 2U);
    // Destroyed explicitly inside the block, while the second panel still exists.
    first.reset();
    EXPECT_EQ(UserControl::iGetNumberOfIssues(), 0U);
  }
}

TEST(UserControlTest, ControlsOutlivingThePanelCallNothing) {
  std::shared_ptr<qor::ui::ListControl> list;
  std::shared_ptr<qor::ui::EditBox> search;
  qor::ui::headless::HeadlessListControl* listNative = nullptr;
  qor::ui::headless::HeadlessEditBox* searchNative = nullptr;
  {
    PanelHarness harness;
    harness.add(Type::Error, 1, 2, 3, {7});
    ASSERT_TRUE(harness.clickNode("msg3"));
    // These shared pointers keep the two controls alive after the harness and its panel are gone
    // at the end of the block; the native pointers are plain and own nothing.
    list = harness.list.control;
    search = harness.searchBox.control;
    listNative = harness.list.native;
    searchNative = harness.searchBox.native;
  }
  // Events reach controls whose panel no longer exists. They must end there without a call into
  // it, and asking for a cell's text must give an empty string.
  listNative->click(0);
  listNative->focus(true);
  searchNative->type("x");
  EXPECT_EQ(list->itemTextGet({0, 2}), "");
}

}  // namespace
}  // namespace qor::log::issue::ui
