// The issue list takes removed issues out of its rows in place instead of a reset and a refill.
// Whatever it does, the list, its search and the extra info box must come out as a panel that
// selects the same node afresh shows them (the plain path, on the first selection after its
// start); random sessions compare the two.

#include "Qor/TestSupport/Panel/PanelHarness.h"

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
  PanelHarness harness;
  bool selected = false;
};

TEST(ListRemovalPatchTest, PatchedListShowsWhatAFreshSelectionShows) {
  std::size_t patched = 0;
  for (std::uint32_t seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::uint32_t> pick(0, 1000);
    std::vector<IssueShape> const shapes = randomIssues(random);
    PanelHarness patching;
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

}  // namespace
}  // namespace qor::log::issue::ui
