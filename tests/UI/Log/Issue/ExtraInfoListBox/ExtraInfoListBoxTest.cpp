/*
 * Drives an ObjectsExtraInfoListBox against a headless list box and checks the lines shown, the
 * commands the list box receives and the report items handed to an owner. Entries are collected
 * first, after vEntriesRestart or vReset where a test replaces earlier ones, and appear as one
 * line per distinct text once vDisplayUpdate runs. Selecting a line then notifies the owner with
 * the issues behind it. The last two tests compare the box with a plain model, a std::map from
 * text to issues, over seeded random sequences of operations.
 */
#include "QorIssueUi/UI/Log/Issue/ExtraInfoListBox/ExtraInfoListBox.h"

#include "Log/Issue/ExtraInfoListBox/ObjectsExtraInfoListBox.h"
#include "Qor/TestSupport/CapturingAssertSink.h"
#include "Qor/TestSupport/IssueFactory.h"
#include "QorIssueUi/Application/Log/Issue/IssueReportItem.h"
#include "QorIssueUi/Headless/HeadlessControl.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <random>
#include <set>

namespace qor::log::issue::ui {
namespace {

using test::ObjectsExtraInfoListBox;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
// What a row hands the box: its instances, each once.
using Instances = std::vector<std::shared_ptr<IssueInstance>>;

// Records each notification as the texts of the issues behind the report items: "[b#1,b#2]".
class RecordingOwner final : public ExtraInfoListBoxOwnerInterface {
 public:
  void onIssueSelectionChanged(
      std::vector<std::unique_ptr<ReportItemInterface>> const& reportItems) override {
    // An item list that is empty is still recorded, as "[]", so a test can tell it from no
    // notification at all.
    std::string text;
    for (auto const& item : reportItems) {
      // The cast is to a reference, so an item of another type throws std::bad_cast and fails the
      // test instead of being skipped.
      auto const& issue = dynamic_cast<IssueReportItem const&>(*item).issue();
      // The separator depends on the text gathered so far, which is non-empty after the first item
      // even for an issue with empty text, because that one still adds "#" and its number.
      text += (text.empty() ? "" : ",") + issue->text + "#" + std::to_string(issue->guid.data1);
    }
    notifications.push_back("[" + text + "]");
  }
  std::vector<std::string> notifications;
};

class ExtraInfoListBoxTest : public ::testing::Test {
 protected:
  // The body runs after all members are built, so owner already exists here although it is
  // declared after box.
  ExtraInfoListBoxTest() { box.vInitializeHandlers(owner); }

  // An issue with that text, told apart by its number.
  static std::shared_ptr<IssueInstance> issue(std::string const& text, std::uint32_t number) {
    auto instance = test::issueOf(test::categoryOf(Category::Type::Error, 1, 2, 3), {1}, false, text);
    // RecordingOwner prints this number from guid.data1, which is how the expectations tell apart
    // issues of the same text.
    instance->guid = test::guidOf(number);
    return instance;
  }

  // Must stay declared before box: members are built in declaration order, and box takes
  // listBox.control in its initializer.
  qor::ui::headless::HeadlessControl<qor::ui::ListBox, qor::ui::headless::HeadlessListBox> listBox =
      qor::ui::headless::makeHeadlessListBox();
  ObjectsExtraInfoListBox box{listBox.control};
  std::shared_ptr<RecordingOwner> owner = std::make_shared<RecordingOwner>();
  test::CapturingAssertSink sink;
};

TEST_F(ExtraInfoListBoxTest, OneLinePerDistinctTextInTextOrderWithCounts) {
  box.vReset();
  box.vEntriesAddInOrder(Instances{issue("b", 1)});
  box.vEntriesAddInOrder(Instances{issue("a", 2)});
  box.vEntriesAddInOrder(Instances{issue("b", 3)});
  EXPECT_THAT(listBox.native->lines(), IsEmpty());  // nothing shown before the update

  box.vDisplayUpdate();
  EXPECT_THAT(listBox.native->lines(), ElementsAre("a", "b (2 objects)"));
  // A second update with nothing newly collected must neither append the lines again nor raise the
  // counts.
  box.vDisplayUpdate();
  EXPECT_THAT(listBox.native->lines(), ElementsAre("a", "b (2 objects)"));
}

// The stated feed takes a row's instances as a set (in its order, by address); the ordered feed
// beside it keeps the row's order. Both collect the same lines.
TEST_F(ExtraInfoListBoxTest, TheStatedSetFeedCollectsWhatTheOrderedFeedCollects) {
  auto const b1 = issue("b", 1);
  auto const a2 = issue("a", 2);
  auto const b3 = issue("b", 3);
  // Address order inside a set is unpredictable, so b1 and b3 go in through separate sets. Their
  // order behind the "b" line is then fixed as 1 before 3, while b1 and a2 may come in either
  // order because they land on different lines.
  box.vEntriesAdd(std::set<std::shared_ptr<IssueInstance>>{b1, a2});
  box.vEntriesAdd(std::set<std::shared_ptr<IssueInstance>>{b3});
  box.vDisplayUpdate();
  EXPECT_THAT(listBox.native->lines(), ElementsAre("a", "b (2 objects)"));
  listBox.native->selectLine(1);
  EXPECT_THAT(owner->notifications, ElementsAre("[b#1,b#3]"));
}

TEST_F(ExtraInfoListBoxTest, TheSameInstanceAddedTwiceCountsTwice) {
  auto const shared = issue("a", 1);
  box.vEntriesAddInOrder(Instances{shared});
  // The count follows the additions, not the distinct instances: one instance added twice gives
  // "(2 objects)".
  box.vEntriesAddInOrder(Instances{shared});
  box.vDisplayUpdate();
  EXPECT_THAT(listBox.native->lines(), ElementsAre("a (2 objects)"));
}

TEST_F(ExtraInfoListBoxTest, SelectingALineHandsTheOwnerItsIssuesInTheOrderAdded) {
  box.vEntriesAddInOrder(Instances{issue("b", 1)});
  box.vEntriesAddInOrder(Instances{issue("a", 2)});
  box.vEntriesAddInOrder(Instances{issue("b", 3)});
  box.vDisplayUpdate();

  ASSERT_TRUE(listBox.native->selectLine(1));
  EXPECT_THAT(owner->notifications, ElementsAre("[b#1,b#3]"));
  EXPECT_TRUE(box.boIsItemSelected());
  // The same two issues must be available by asking the box, not just through the notification.
  EXPECT_EQ(box.getReportItemsAssociatedWithCurrentlySelectedItem().size(), 2U);
  EXPECT_THAT(sink.messages(), IsEmpty());
}

TEST_F(ExtraInfoListBoxTest, ALineWithoutEntryIsReportedAndTheOwnerHearsOfNoIssues) {
  // Asking without a selection is a normal case: the sink check further down allows one message,
  // and the selection below accounts for it.
  EXPECT_FALSE(box.boIsItemSelected());
  EXPECT_THAT(box.getReportItemsAssociatedWithCurrentlySelectedItem(), IsEmpty());

  listBox.native->addItem("not from the box");
  ASSERT_TRUE(listBox.native->selectLine(0));
  EXPECT_THAT(owner->notifications, ElementsAre("[]"));
  EXPECT_THAT(sink.messages(), ElementsAre("Selected item is outside m_context list"));
  EXPECT_EQ(sink.reports().front().source, "UI/Log/Issue/ExtraInfoListBox/ExtraInfoListBox");
}

TEST_F(ExtraInfoListBoxTest, ResetEmptiesTheEntriesAlsoWhenTheWindowIsGone) {
  box.vEntriesAddInOrder(Instances{issue("a", 1)});
  listBox.native->destroy();
  // Forgets the commands logged so far, so the expectation covers just the reset and the update.
  listBox.native->clearCalls();

  box.vReset();
  box.vDisplayUpdate();
  // The destroyed box logs the commands it is given: no deletion by vReset, no line afterwards.
  EXPECT_THAT(listBox.native->calls(), ElementsAre("deleteAllItems()"));
}

TEST_F(ExtraInfoListBoxTest, WithoutListBoxTheUpdateIsReported) {
  ObjectsExtraInfoListBox detached(nullptr);
  detached.vInitializeHandlers(owner);
  detached.vEntriesAddInOrder(Instances{issue("a", 1)});
  detached.vDisplayUpdate();
  detached.vReset();

  // One message is expected for the whole sequence, so adding and resetting without a list box
  // must stay silent.
  EXPECT_THAT(sink.messages(), ElementsAre("Not attached to a list box."));
  EXPECT_FALSE(detached.boIsItemSelected());
  EXPECT_THAT(detached.getReportItemsAssociatedWithCurrentlySelectedItem(), IsEmpty());
}

TEST_F(ExtraInfoListBoxTest, NobodyIsCalledOnceTheOwnerOrTheBoxIsGone) {
  box.vEntriesAddInOrder(Instances{issue("a", 1)});
  box.vDisplayUpdate();
  owner.reset();
  // With the fixture's reference to the owner dropped, the selection itself must still succeed.
  EXPECT_TRUE(listBox.native->selectLine(0));

  auto other = qor::ui::headless::makeHeadlessListBox();
  auto otherOwner = std::make_shared<RecordingOwner>();
  {
    // Ends with the inner scope while other.control lives on. The handler count of 0 checked below
    // shows that destroying a box also removes its handler from the control.
    ObjectsExtraInfoListBox shortLived(other.control);
    shortLived.vInitializeHandlers(otherOwner);
    other.native->addItem("line");
  }
  EXPECT_TRUE(other.native->selectLine(0));  // must not reach the destroyed box
  EXPECT_THAT(otherOwner->notifications, IsEmpty());
  EXPECT_THAT(other.control->selectionChanged.handlerCount(), 0U);
}

TEST_F(ExtraInfoListBoxTest, ARefreshLeavesTheListBoxAloneOnlyWhenItsLinesComeOutTheSame) {
  using Texts = std::vector<std::string>;
  // Numbers run on across both refreshes. In the first case b, a, b become 1, 2, 3 and a, b, b
  // become 4, 5, 6, so the first line "a" must hand over "[a#4]" and no longer issue 2.
  struct Case {
    char const* name;
    Texts before;  // the texts of the issues of the first refresh, numbered from 1
    Texts after;   // and of the second, numbered on
    Texts lines;
    // Whether the second refresh may send the list box any command at all.
    bool listBoxCalled;
    char const* firstLineIssues;  // what selecting the first line hands the owner; empty: no line
  };
  std::vector<Case> const cases = {
      {"the same texts and counts, other instances",
       {"b", "a", "b"},
       {"a", "b", "b"},
       {"a", "b (2 objects)"},
       false,
       "[a#4]"},
      {"nothing before and after", {}, {}, {}, false, ""},
      {"a count that changes", {"a", "b", "b"}, {"a", "b"}, {"a", "b"}, true, "[a#4]"},
      {"a new text between two", {"c", "a"}, {"a", "c", "b"}, {"a", "b", "c"}, true, "[a#3]"},
      {"a new text before all", {"b"}, {"b", "a"}, {"a", "b"}, true, "[a#3]"},
      {"a text that goes", {"a", "b", "c"}, {"c", "a"}, {"a", "c"}, true, "[a#5]"},
      {"nothing left", {"a"}, {}, {}, true, ""},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    std::uint32_t number = 0;
    auto const refresh = [&](Texts const& texts) {
      // Restarting must not touch the list box itself, otherwise the cases that expect no calls
      // would fail.
      box.vEntriesRestart();
      for (auto const& text : texts) {
        box.vEntriesAddInOrder(Instances{issue(text, ++number)});
      }
      box.vDisplayUpdate();
    };
    // Drops the entries of the previous case, so the first refresh starts from nothing.
    box.vReset();
    refresh(c.before);
    // Leaves just the second refresh in the call log.
    listBox.native->clearCalls();

    refresh(c.after);

    EXPECT_EQ(listBox.native->lines(), c.lines);
    EXPECT_EQ(!listBox.native->calls().empty(), c.listBoxCalled)
        << ::testing::PrintToString(listBox.native->calls());
    if (*c.firstLineIssues != '\0') {
      // The lines stand for the issues of this refresh, also when the list box kept its lines.
      owner->notifications.clear();
      ASSERT_TRUE(listBox.native->selectLine(0));
      EXPECT_THAT(owner->notifications, ElementsAre(c.firstLineIssues));
    }
  }
  EXPECT_THAT(sink.messages(), IsEmpty());
}

TEST_F(ExtraInfoListBoxTest, ARefreshWithALineSelectedReplacesTheLinesAndSoEndsTheSelection) {
  box.vEntriesAddInOrder(Instances{issue("a", 1)});
  box.vDisplayUpdate();
  ASSERT_TRUE(listBox.native->selectLine(0));
  listBox.native->clearCalls();

  box.vEntriesRestart();
  box.vEntriesAddInOrder(Instances{issue("a", 2)});
  box.vDisplayUpdate();

  // The line text is "a" both times, which without a selection would leave the list box untouched.
  // The selection is what forces the lines to be replaced.
  EXPECT_THAT(listBox.native->calls(), ElementsAre("deleteAllItems()", "addItem(a)"));
  EXPECT_FALSE(box.boIsItemSelected());
}

TEST_F(ExtraInfoListBoxTest, WhatARefreshAbandonedBeforeItsDisplayCollectedDoesNotShow) {
  box.vEntriesAddInOrder(Instances{issue("a", 1)});
  box.vDisplayUpdate();
  box.vEntriesRestart();
  box.vEntriesAddInOrder(Instances{issue("b", 2)});

  box.vEntriesRestart();
  box.vEntriesAddInOrder(Instances{issue("a", 3)});
  box.vDisplayUpdate();

  EXPECT_THAT(listBox.native->lines(), ElementsAre("a"));
  ASSERT_TRUE(listBox.native->selectLine(0));
  // Issue 3 stands alone: neither the displayed issue 1 nor the abandoned issue 2 remains.
  EXPECT_THAT(owner->notifications, ElementsAre("[a#3]"));
}

// Refreshes and resets in random order over texts that come and go: the lines, their order and
// counts, and the issues behind a selected line are those of a box filled from nothing each time.
TEST_F(ExtraInfoListBoxTest, RefreshesShowWhatAFreshBoxWouldShow) {
  // Chosen to test byte order: the empty text comes first, "B" precedes "a", "b" precedes "b a",
  // and the text with bytes above 0x7F follows "z".
  std::vector<std::string> const pool = {"a", "b", "ab", "b a", "\xC3\x84", "z", "", "B"};
  // The fixed seed makes the sequence repeatable with one standard library. The distributions may
  // yield other values with another library.
  std::mt19937 random(7);
  std::uint32_t number = 0;
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::map<std::string, std::vector<std::shared_ptr<IssueInstance>>> expected;
    if (std::uniform_int_distribution<int>(0, 9)(random) == 0) {
      // A refresh abandoned before its display: what it collected must not show.
      box.vEntriesRestart();
      box.vEntriesAddInOrder(Instances{
          issue(pool[std::uniform_int_distribution<std::size_t>(0, pool.size() - 1)(random)], ++number)});
    }
    // Reset and restart must both forget the earlier entries, since expected starts empty in every
    // round.
    if (std::uniform_int_distribution<int>(0, 9)(random) == 0) {
      box.vReset();
    } else {
      box.vEntriesRestart();
    }
    std::size_t const count = std::uniform_int_distribution<std::size_t>(0, 8)(random);
    for (std::size_t i = 0; i < count; ++i) {
      auto const added =
          issue(pool[std::uniform_int_distribution<std::size_t>(0, pool.size() - 1)(random)], ++number);
      // About one issue in six is added twice and must then count as two, in the model as well.
      bool const twice = std::uniform_int_distribution<int>(0, 5)(random) == 0;
      for (int times = twice ? 2 : 1; times > 0; --times) {
        box.vEntriesAddInOrder(Instances{added});
        expected[added->text].push_back(added);
      }
    }
    box.vDisplayUpdate();

    std::vector<std::string> lines;
    for (auto const& [text, issues] : expected) {
      lines.push_back(issues.size() > 1 ? text + " (" + std::to_string(issues.size()) + " objects)" : text);
    }
    ASSERT_EQ(listBox.native->lines(), lines);
    // The selection is left in place, so some later rounds refresh a list box that has a selected
    // line.
    if (!lines.empty() && std::uniform_int_distribution<int>(0, 2)(random) == 0) {
      std::size_t const line = std::uniform_int_distribution<std::size_t>(0, lines.size() - 1)(random);
      // Lines were built by walking the map, so the line index is also the position in the map.
      auto const& issues = std::next(expected.begin(), static_cast<std::ptrdiff_t>(line))->second;
      std::string text;
      for (auto const& each : issues) {
        text += (text.empty() ? "" : ",") + each->text + "#" + std::to_string(each->guid.data1);
      }
      owner->notifications.clear();
      ASSERT_TRUE(listBox.native->selectLine(line));
      EXPECT_THAT(owner->notifications, ElementsAre("[" + text + "]"));
    }
  }
  EXPECT_THAT(sink.messages(), IsEmpty());
}

// Counted refreshes, row-by-row refreshes and removals of collected issues, in random order: the
// lines the list box holds and the issues behind a selected line are those of the plain
// algorithm over the issues still collected (one line per text in byte order, the count when
// above one). A removal that names a text not shown, or comes while a line is selected, changes
// nothing.
TEST_F(ExtraInfoListBoxTest, CountedRefreshesAndRemovalsShowWhatThePlainAlgorithmShows) {
  std::vector<std::string> const pool = {
      "a", "b", "ab", "b a", "\xC3\x84", "z", "", "B", "a text too long to be kept inside its string"};
  std::mt19937 random(11);
  // Returns 0 to below - 1. The argument must not be 0, as the unsigned subtraction would wrap to
  // the largest value.
  auto const pick = [&random](std::size_t below) {
    return std::uniform_int_distribution<std::size_t>(0, below - 1)(random);
  };
  std::uint32_t number = 0;
  // What is collected, in the order a feed row by row adds it; the list's answer for a text.
  auto const held = std::make_shared<Instances>();
  auto const instancesOf = [held](std::string const& text) {
    Instances issues;
    std::copy_if(held->begin(), held->end(), std::back_inserter(issues),
                 [&text](auto const& issue) { return issue->text == text; });
    return issues;
  };
  auto const collectNew = [&] {
    held->clear();
    for (std::size_t count = pick(12); count > 0; --count) {
      held->push_back(issue(pool[pick(pool.size())], ++number));
    }
  };
  // Mirrors whether a line is selected, which decides if a removal is expected to be refused.
  bool selected = false;
  for (int round = 0; round < 600; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // Actions 2 and 3 both remove, so about half the rounds are removals.
    std::size_t const action = pick(4);
    if (action == 0) {
      collectNew();
      std::map<std::string, std::size_t> counts;
      for (auto const& each : *held) {
        ++counts[each->text];
      }
      std::vector<std::pair<std::string, std::size_t>> entries(counts.begin(), counts.end());
      if (pick(3) == 0) {
        entries.emplace_back("counted none", 0);  // shows no line
      }
      // The entries leave the map sorted; shuffling them makes the box responsible for the order
      // of the lines.
      std::shuffle(entries.begin(), entries.end(), random);
      ASSERT_TRUE(box.boEntriesShowCounted(entries, instancesOf));
      selected = false;
    } else if (action == 1) {
      collectNew();
      if (pick(4) == 0) {
        box.vReset();
      } else {
        box.vEntriesRestart();
      }
      for (auto const& each : *held) {
        box.vEntriesAddInOrder(Instances{each});
      }
      box.vDisplayUpdate();
      selected = false;
    } else {
      Instances leaving;
      // Keeps the relative order of the remaining issues, which is the order expected behind a
      // selected line.
      Instances kept;
      for (auto const& each : *held) {
        (pick(4) == 0 ? leaving : kept).push_back(each);
      }
      // The added text is not in the pool, so no line ever shows it and the whole removal must be
      // refused, including the collected issues named with it.
      bool const stranger = pick(6) == 0;
      if (stranger) {
        leaving.insert(leaving.begin() + static_cast<std::ptrdiff_t>(pick(leaving.size() + 1)),
                       issue("never collected", ++number));
      }
      std::shuffle(leaving.begin(), leaving.end(), random);
      bool const removed = box.boEntriesRemove(leaving, false);
      // An empty list of leaving issues also counts as removed when no line is selected.
      EXPECT_EQ(removed, !stranger && !selected);
      if (removed) {
        *held = std::move(kept);
      }
    }

    // Rebuilt from held in every round, so after a refused removal this checks that the lines
    // stayed as they were.
    std::map<std::string, Instances> expected;
    for (auto const& each : *held) {
      expected[each->text].push_back(each);
    }
    std::vector<std::string> lines;
    for (auto const& [text, issues] : expected) {
      lines.push_back(issues.size() > 1 ? text + " (" + std::to_string(issues.size()) + " objects)" : text);
    }
    ASSERT_EQ(listBox.native->lines(), lines);
    if (!lines.empty() && pick(4) == 0) {
      std::size_t const line = pick(lines.size());
      std::string text;
      for (auto const& each : std::next(expected.begin(), static_cast<std::ptrdiff_t>(line))->second) {
        text += (text.empty() ? "" : ",") + each->text + "#" + std::to_string(each->guid.data1);
      }
      owner->notifications.clear();
      ASSERT_TRUE(listBox.native->selectLine(line));
      EXPECT_THAT(owner->notifications, ElementsAre("[" + text + "]"));
      // Removals are refused from here until one of the two refresh actions clears the flag.
      selected = true;
    }
  }
  // Refused removals are told by the return value alone and leave no message in the sink.
  EXPECT_THAT(sink.messages(), IsEmpty());
}

}  // namespace
}  // namespace qor::log::issue::ui
