// The issue list's fast paths against its plain ones, in random sessions:
// - it takes removed issues out of its rows in place instead of a reset and a refill; the list,
//   its search and the extra info box must come out as a panel that selects the same node afresh
//   shows them (the plain path, on the first selection after its start);
// - with no row selected it counts the extra info box's lines instead of handing the box every
//   row's instances; the box must show what it shows for every row fed one by one (all rows
//   selected), and hand out the same issues for a line;
// - the search counts those lines in its own pass over the rows; through keystrokes that narrow
//   or widen the search and removals patched into the rows, the box must show what it shows for
//   the same rows fed one by one.

#include "Qor/TestSupport/Panel/PanelHarness.h"
#include "QorIssueUi/Application/Log/Issue/IssueReportItem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace qor::log::issue::ui {
namespace {

using qor::test::PanelHarness;
using Type = Category::Type;

// One issue as both panels make it.
struct IssueShape {
  Type type;
  std::uint32_t systemInstance;
  std::uint32_t action;
  std::uint32_t message;
  std::vector<std::uint32_t> objects;
  std::string text;
};

std::vector<IssueShape> randomIssues(std::mt19937& random) {
  static char const* const kTexts[] = {"pipe too long", "Pipe joint", "duct", "valve open", "Air"};
  std::uniform_int_distribution<std::uint32_t> pick(0, 1000);
  std::vector<IssueShape> shapes(10 + pick(random) % 30);
  for (IssueShape& shape : shapes) {
    shape.type = static_cast<Type>(pick(random) % 3);
    shape.systemInstance = 1 + pick(random) % 2;
    shape.action = 1 + pick(random) % 2;
    shape.message = 1 + pick(random) % 3;
    // Object 0 stands for no object; objects repeat, so rows gather several issues.
    std::size_t const objects = 1 + pick(random) % 3;
    for (std::size_t i = 0; i < objects; ++i) {
      shape.objects.push_back(pick(random) % 10);
    }
    shape.text = kTexts[pick(random) % 5];
  }
  return shapes;
}

// A fresh panel over the issues still held (the same instances: a row's texts come from its
// instance at the lowest address), the search text typed and `node` selected: what the plain path
// shows. It changes no read state.
struct Plain {
  Plain(std::vector<std::shared_ptr<IssueInstance>> const& held, std::string const& search,
        std::string const& node) {
    for (auto const& issue : held) {
      if (issue) {
        harness.store->issueAdd(issue);
      }
    }
    harness.searchBox.native->type(search);
    selected = harness.clickNode(node);
    harness.idle();
  }
  // Every row shown selected, so that the box is fed each row's instances one by one.
  void selectEveryRow() {
    std::size_t const rows = harness.list.control->getItemCount();
    if (rows != 0) {
      harness.list.native->click(0);
      harness.list.native->shiftClick(rows - 1);
      harness.idle();
    }
  }
  PanelHarness harness;
  bool selected = false;
};

// Over a store that tells an issue's place in its order (a moved row is placed by it) and over
// one that does not (the list asks for the node's issues instead).
class ListRemovalPatchTest : public ::testing::TestWithParam<bool> {};

TEST_P(ListRemovalPatchTest, PatchedListShowsWhatAFreshSelectionShows) {
  std::size_t patched = 0;
  for (std::uint32_t seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::uint32_t> pick(0, 1000);
    std::vector<IssueShape> const shapes = randomIssues(random);
    PanelHarness::Options options;
    options.storeOrder = GetParam();
    PanelHarness patching(options);
    std::vector<std::shared_ptr<IssueInstance>> held;
    for (IssueShape const& s : shapes) {
      held.push_back(PanelHarness::makeIssue(s.type, s.systemInstance, s.action, s.message, s.objects,
                                             pick(random) % 3 == 0, s.text));
      patching.store->issueAdd(held.back());
    }
    static char const* const kSearches[] = {"", "", "p", "pipe", " "};
    std::string const search = kSearches[seed % 5];
    std::string const node = seed % 4 == 0 ? "si1" : "Issues";
    patching.searchBox.native->type(search);
    if (!patching.clickNode(node)) {
      continue;
    }
    patching.idle();
    for (int step = 0; step < 6; ++step) {
      // Read changes since the rows were made, through the store as another view would make them.
      std::vector<std::shared_ptr<IssueInstance>> toRead;
      std::vector<std::shared_ptr<IssueInstance>> toUnread;
      for (auto const& issue : held) {
        if (issue && pick(random) % 6 == 0) {
          (issue->read ? toUnread : toRead).push_back(issue);
        }
      }
      patching.store->readStateSet(toRead, true);
      patching.store->readStateSet(toUnread, false);
      std::vector<std::shared_ptr<IssueInstance>> removed;
      // Whether the plain path refills the list: the list collects a removed issue. Otherwise
      // both keep the rows as they were made, texts of earlier read states included.
      bool refilled = false;
      // Now and then an issue arrives after the fill and goes again in the same removal: the
      // refill would not show it either.
      if (pick(random) % 3 == 0) {
        IssueShape const& s = shapes[pick(random) % shapes.size()];
        auto arrived =
            PanelHarness::makeIssue(s.type, s.systemInstance, s.action, s.message, s.objects, false, s.text);
        patching.store->issueAdd(arrived);
        removed.push_back(arrived);
        refilled = node == "Issues" || s.systemInstance == 1;
      }
      for (std::size_t i = 0; i < held.size(); ++i) {
        if (held[i] && pick(random) % 8 == 0) {
          removed.push_back(held[i]);
          held[i].reset();
          refilled = refilled || node == "Issues" || shapes[i].systemInstance == 1;
        }
      }
      patching.store->issuesRemove(removed);
      if (!removed.empty() && patching.panel->getCurrentListControl() != nullptr) {
        ++patched;  // a reset would have left no list control current until idle
      }
      patching.idle();
      if (patching.nodeByText(node) == nullptr) {
        break;  // the node went; its refill is another story
      }
      if (!refilled) {
        continue;
      }
      Plain plain(held, search, node);
      ASSERT_TRUE(plain.selected);
      ASSERT_EQ(patching.listText(), plain.harness.listText()) << "step " << step;
      ASSERT_EQ(patching.extraInfo.native->lines(), plain.harness.extraInfo.native->lines())
          << "step " << step;
      // The search goes on from the patched matches as from fresh ones.
      patching.searchBox.native->type("e");
      plain.harness.searchBox.native->type("e");
      patching.idle();
      plain.harness.idle();
      ASSERT_EQ(patching.listText(), plain.harness.listText()) << "step " << step << ", one more letter";
      ASSERT_EQ(patching.extraInfo.native->lines(), plain.harness.extraInfo.native->lines());
      patching.searchBox.native->backspace(1);
      patching.idle();
    }
  }
  EXPECT_GT(patched, 20U) << "the sessions must reach the patch";
}

INSTANTIATE_TEST_SUITE_P(Stores, ListRemovalPatchTest, ::testing::Values(true, false),
                         [](::testing::TestParamInfo<bool> const& param) {
                           return param.param ? "StoreOrder" : "NoStoreOrder";
                         });

std::vector<IssueInstance const*> issuesOfSelectedLine(PanelHarness& harness, std::size_t line) {
  std::vector<IssueInstance const*> issues;
  if (!harness.extraInfo.native->selectLine(line)) {
    return issues;
  }
  for (auto const& item :
       harness.panel->pExtraInfoListBox()->getReportItemsAssociatedWithCurrentlySelectedItem()) {
    issues.push_back(dynamic_cast<IssueReportItem const&>(*item).issue().get());
  }
  return issues;
}

TEST(ExtraInfoCountedTest, CountedLinesAndTheirIssuesAreThoseOfEveryRowFedOneByOne) {
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::vector<IssueShape> const shapes = randomIssues(random);
    std::vector<std::shared_ptr<IssueInstance>> issues;
    for (IssueShape const& s : shapes) {
      issues.push_back(
          PanelHarness::makeIssue(s.type, s.systemInstance, s.action, s.message, s.objects, false, s.text));
    }
    static char const* const kSearches[] = {"", "p", "i"};
    std::string const search = kSearches[seed % 3];
    // Counted: no row selected.
    Plain counted(issues, search, "Issues");
    ASSERT_TRUE(counted.selected);
    std::vector<std::string> const lines = counted.harness.extraInfo.native->lines();
    std::size_t const line = lines.empty() ? 0 : seed % lines.size();
    std::vector<IssueInstance const*> const countedIssues = issuesOfSelectedLine(counted.harness, line);
    // One by one: every row selected (a fresh panel over the same issues; no read state matters).
    Plain fed(issues, search, "Issues");
    fed.selectEveryRow();
    ASSERT_EQ(lines, fed.harness.extraInfo.native->lines());
    EXPECT_EQ(countedIssues, issuesOfSelectedLine(fed.harness, line));
  }
}

// The lines of the extra info box with every row a fresh panel over `held` shows for `search`
// selected: the plain path, each row's instances handed to the box one by one.
std::vector<std::string> linesOfEveryRowFed(std::vector<std::shared_ptr<IssueInstance>> const& held,
                                            std::string const& search) {
  Plain fed(held, search, "Issues");
  fed.selectEveryRow();
  return fed.harness.extraInfo.native->lines();
}

TEST(ExtraInfoCountedTest, TheSearchsCountThroughKeystrokesAndRemovalsIsThatOfEveryRowFed) {
  for (std::uint32_t seed = 1; seed <= 30; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::uint32_t> pick(0, 1000);
    std::vector<IssueShape> const shapes = randomIssues(random);
    PanelHarness panel;
    std::vector<std::shared_ptr<IssueInstance>> held;
    for (IssueShape const& s : shapes) {
      held.push_back(
          PanelHarness::makeIssue(s.type, s.systemInstance, s.action, s.message, s.objects, false, s.text));
      panel.store->issueAdd(held.back());
    }
    // The first selection after the start, with the search text typed before it or none.
    std::string search = seed % 2 == 0 ? "p" : "";
    panel.searchBox.native->type(search);
    ASSERT_TRUE(panel.clickNode("Issues"));
    panel.idle();
    ASSERT_EQ(panel.extraInfo.native->lines(), linesOfEveryRowFed(held, search)) << "first selection";
    for (int step = 0; step < 8; ++step) {
      std::uint32_t const what = pick(random) % 4;
      if (what == 0 && !search.empty()) {
        panel.searchBox.native->backspace(1);
        search.pop_back();
      } else if (what == 1) {
        // Issues removed: the list patches its rows (nothing is selected).
        std::vector<std::shared_ptr<IssueInstance>> removed;
        for (auto& issue : held) {
          if (issue && pick(random) % 6 == 0) {
            removed.push_back(issue);
            issue.reset();
          }
        }
        panel.store->issuesRemove(removed);
      } else {
        static char const* const kLetters[] = {"p", "i", "e", " ", "o"};
        std::string const letter = kLetters[pick(random) % 5];
        panel.searchBox.native->type(letter);
        search += letter;
      }
      panel.idle();
      ASSERT_EQ(panel.extraInfo.native->lines(), linesOfEveryRowFed(held, search))
          << "step " << step << ", search \"" << search << '"';
    }
  }
}

}  // namespace
}  // namespace qor::log::issue::ui
