#include "Qor/TestSupport/Panel/PanelHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qor::log::issue::ui {
namespace {

using qor::test::PanelHarness;
using Type = Category::Type;

// The navigator's "x of N" counts over the unread issues as they are when the step is taken: a
// change of the unread count between two steps (an arrival, a read mark elsewhere, a removal)
// starts the count again at the next step, instead of going on from a position in the old count.
TEST(UnreadNavigationAfterChangesTest, AChangedUnreadCountStartsTheCountAgain) {
  struct Case {
    char const* name;
    std::function<void(PanelHarness&, std::shared_ptr<IssueInstance> const& other)> change;
    std::string afterChange;  // the navigator's window after the change
    std::string afterNext;    // and after the next step
  };
  std::vector<Case> const cases = {
      {"an arrival", [](PanelHarness& harness, auto const&) { harness.add(Type::Error, 1, 2, 6, {11}); },
       "5 unread", "1 of 5"},
      {"a read mark on another node",
       [](PanelHarness& harness, std::shared_ptr<IssueInstance> const& other) {
         harness.store->readStateSet({other}, true);
       },
       "3 unread", "1 of 3"},
      {"a removal on another node",
       [](PanelHarness& harness, std::shared_ptr<IssueInstance> const& other) {
         harness.store->removeFromCategory(*other->category);
       },
       "3 unread", "1 of 3"},
      {"nothing", [](PanelHarness&, auto const&) {}, "2 of 4", "3 of 4"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    PanelHarness harness;
    // msg3 lists rows 7 and 8, msg4 row 9, msg5 row 10; each issue is unread.
    harness.add(Type::Error, 1, 2, 3, {7});
    harness.add(Type::Error, 1, 2, 3, {8});
    harness.add(Type::Error, 1, 2, 4, {9});
    std::shared_ptr<IssueInstance> const other = harness.add(Type::Error, 1, 2, 5, {10});
    ASSERT_TRUE(harness.clickNode("msg3"));
    harness.nextButton.native->click();
    harness.idle();
    harness.nextButton.native->click();
    harness.idle();
    ASSERT_EQ(harness.unreadCount.control->getText(), "2 of 4");

    c.change(harness, other);
    harness.idle();
    EXPECT_EQ(harness.unreadCount.control->getText(), c.afterChange);
    harness.nextButton.native->click();
    harness.idle();
    EXPECT_EQ(harness.unreadCount.control->getText(), c.afterNext);
  }
}

}  // namespace
}  // namespace qor::log::issue::ui
