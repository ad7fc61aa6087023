// Shrunk counterexamples of the random panel sessions, kept as plain sequences.

#include "Qor/Reliability/PanelCommand.h"
#include "Qor/Reliability/PanelDriver.h"

#include "Qor/TestSupport/Panel/PanelHarness.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace qor::test::reliability {
namespace {

using C = PanelCommand;

std::string runSession(std::vector<PanelCommand> const& commands, PanelDriver::Options options = {}) {
  PanelDriver driver(options);
  return driver.runAll(commands);
}

PanelDriver::Options reachingKnownFaults() {
  PanelDriver::Options options;
  options.reachKnownFaults = true;
  return options;
}

TEST(PanelRegressionTest, EveryKindOfCommandRunsCleanly) {
  EXPECT_EQ(runSession({
                C::addIssue(0, {31, 32}, "pipe"),
                C::addIssue(1, {31}, "duct", true),
                C::addIssue(3, {0}, "valve", false, true),
                C::clickNode(0),
                C::clickRow(0),
                C::idle(),
                C::typeSearch("p"),
                C::nextUnread(),
                C::idle(),
                C::clickFilterButton(0),
                C::idle(),
                C::selectIssue(0),
                C::idle(),
                C::markRead(0x7, false),
                C::removeSome(0x1),
                C::idle(),
                C::deleteFromTreeMenu(1),
                C::idle(),
                C::removeAll(),
            }),
            "");
}

// Everything a session did is there after the host closes the panel and opens it again from its
// project store: read marks of the list and the store, removals by the store and the tree, the
// clash sets as handed in, and the next session goes on from there.
TEST(PanelRegressionTest, ClosingAndReopeningKeepsWhatTheSessionDid) {
  EXPECT_EQ(runSession({
                C::addIssue(0, {31, 32}, "pipe"),
                C::addIssue(1, {31}, "duct", true),
                C::addIssue(3, {33}, "valve", false, true),
                C::addIssue(5, {34}, "fan"),
                C::addClashSet(1, {31, 32, 33, 34}, false),
                C::clickNode(0),
                C::clickRow(0),
                C::idle(),
                C::markRead(0x4, true),
                C::removeSome(0x8),
                C::closeAndReopen(),
                C::clickNode(2),
                C::markRead(0x1, false),
                C::deleteFromTreeMenu(1),
                C::closeAndReopen(),
                C::closeAndReopen(),
                C::addIssue(2, {35}, "pump"),
                C::nextUnread(),
                C::idle(),
                C::closeAndReopen(),
            }),
            "");
}

// The checks themselves: a change the oracle was not told about must be noticed at the next
// command, whatever it is, or the sessions above would prove nothing.
TEST(PanelDriverTest, NoticesEveryChangeMadeBehindItsBack) {
  struct Case {
    char const* name;
    void (*change)(PanelHarness&);
    char const* expected;  // a part of the failure report
  };
  Case const cases[] = {
      {"an issue added past the oracle",
       [](PanelHarness& h) { h.add(log::issue::Category::Type::Error, 2, 12, 25, {33}, false, "heat"); },
       "unexpected store event added(heat)"},
      {"a read flag flipped on the instance",
       [](PanelHarness& h) { h.store->issuesGet().front()->read = true; }, "expected the opposite"},
      {"a type filter switched past the oracle", [](PanelHarness& h) { h.filterButtons[0].native->click(); },
       "tree lacks the message node si1/action11/msg21"},
      {"rows dropped from the toolkit list", [](PanelHarness& h) { h.list.control->setItemCount(1); },
       "list shows 1 rows, expected 2"},
      {"a node deleted from the tree control only",
       [](PanelHarness& h) { h.tree.control->deleteNode(*h.nodeByText("msg21")); }, "tree control holds"},
  };
  for (Case const& c : cases) {
    PanelDriver driver;
    ASSERT_EQ(driver.runAll({C::addIssue(0, {31, 32}, "pipe"), C::clickNode(3), C::idle()}), "") << c.name;
    c.change(driver.harness());
    std::string const report = driver.runAll({C::idle()});
    EXPECT_THAT(report, ::testing::HasSubstr(c.expected)) << c.name;
  }
}

// Found by the random sessions: deleting a custom node ended the deletion bracket (reselecting the
// selected node and refilling its list) before the node left the filter tree, so the clash list
// was refilled with the clash being hidden. The bracket now ends at idle, after the removal.
TEST(PanelRegressionTest, HidingTheOnlyClashOfTheShownGroupEmptiesTheClashList) {
  EXPECT_EQ(runSession(
                {
                    C::addClashSet(0, {36, 34}, true),
                    C::clickNode(0),
                    C::deleteFromTreeMenu(2),
                },
                reachingKnownFaults()),
            "");
}

// Found by the random sessions: a store removal (or a type filter switched off) leaves the
// deletion bracket open until idle; deleting a clash node before that idle call used to end the
// bracket it had not opened, and the deferred end at idle then reported "Need to call
// vOnDeleteNodesFromFilterTreeBefore() first". A host that removes issues and then custom nodes
// in one call does this.
TEST(PanelRegressionTest, DeletingAClashGroupWhileADeletionAwaitsIdleReportsNothing) {
  std::vector<std::vector<PanelCommand>> const sessions{
      {
          C::addClashSet(0, {36, 35}),
          C::addIssue(5, {0}, "pipe"),
          C::removeSystemInstance(1),
          C::deleteFromTreeMenu(0),
          C::idle(),
      },
      {
          C::clickFilterButton(0),
          C::addClashSet(0, {36, 33}, true),
          C::deleteFromTreeMenu(0),
          C::idle(),
      },
  };
  for (std::vector<PanelCommand> const& session : sessions) {
    EXPECT_EQ(runSession(session, reachingKnownFaults()), "");
  }
}

// While a clash node is selected the hidden issue list keeps its nine columns; the toolkit may
// still ask it for headers and cells, which must not be answered by the clash list (two columns,
// which throws "Unknown column index." for the others).
TEST(PanelRegressionTest, TheHiddenIssueListIsNotAnsweredByTheClashList) {
  PanelHarness harness;
  harness.add(log::issue::Category::Type::Error, 1, 11, 21, {31});
  ASSERT_TRUE(harness.addClashSet("set", {PanelHarness::makeClash(34, 35)}));
  ASSERT_TRUE(harness.clickNode("msg21"));
  ASSERT_TRUE(harness.clickNode("clash 34/35"));
  harness.idle();
  ASSERT_FALSE(harness.panel->isIssueListControlCurrent());
  EXPECT_NO_THROW((void)harness.list.control->columnHeaderTextGet(5));
  EXPECT_NO_THROW((void)harness.listText());
}

// Found by the random sessions: marking a node read through the panel sets the filter tree's copy
// and then the handler's node, which share one unread counter; a node without a read state of its
// own (a clash set) had the shared counter lowered twice, and every ancestor's with it.
TEST(PanelRegressionTest, MarkingAClashSetReadLowersItsCountOnce) {
  PanelHarness harness;
  ASSERT_TRUE(harness.addClashSet("set", {PanelHarness::makeClash(34, 35), PanelHarness::makeClash(36, 31)}));
  auto* const set = dynamic_cast<node::NodeLeafInterface*>(harness.nodeByText("set"));
  ASSERT_NE(set, nullptr);
  log::issue::ui::UserControl::vOnNodesReadStateChanged({set}, true);
  EXPECT_EQ(harness.tree.control->nodeTextGet(*harness.nodeByText("set")), "set [1]");
  EXPECT_EQ(harness.tree.control->nodeTextGet(*harness.nodeByText("Collision detection")),
            "Collision detection [1]");
}

// Found by the random sessions: with the issues group selected and a type filter switched off,
// removing the issues of a system instance left a row of the list bold although its issues were
// read.
TEST(PanelRegressionTest, RemovalUnderASwitchedOffFilterLeavesNoStaleBoldRow) {
  EXPECT_EQ(runSession({
                C::addIssue(8, {35}, "heat", false, false, false),
                C::clickFilterButton(0),
                C::idle(),
                C::addIssue(10, {31}, "PipeJoint", false, false, false),
                C::addIssue(5, {36}, "valve", false, false, false),
                C::clickNode(0),
                C::removeSystemInstance(1),
                C::clickFilterButton(2),
                C::removeSystemInstance(2),
            }),
            "");
}

// Found by the random sessions: a navigation click that runs out of unread rows in the list
// deselects every row before it steps again. The deselection began the selection change while
// reading was on, and the row the navigation then selected was marked read at idle.
TEST(PanelRegressionTest, NavigatingPastTheLastUnreadRowMarksNothingRead) {
  EXPECT_EQ(runSession({
                C::addIssue(0, {33, 33, 36}, "pipe", false, false, false),
                C::previousUnread(),
                C::idle(),
                C::nextUnread(),
                C::previousUnread(),
                C::idle(),
            }),
            "");
}

}  // namespace
}  // namespace qor::test::reliability
