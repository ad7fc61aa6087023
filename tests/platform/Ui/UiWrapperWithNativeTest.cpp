/*
 * Tests list and tree wrappers that sit on a headless native control which records the calls it
 * receives. The tests compare that record with what was asked of the wrapper, and use an assert
 * sink to see which requests were refused with a report.
 */
#include "Qor/TestSupport/CapturingAssertSink.h"
#include "QorIssueUi/Core/Node/NodeRoot.h"
#include "QorIssueUi/Headless/HeadlessControl.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qor::ui {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(ListControlWrapperTest, SetItemCountRepaintsAfterChangingTheCount) {
  auto list = headless::makeHeadlessListControl();
  list.control->setItemCount(3);
  list.control->selectItem(1, true, false);

  // The order matters: a repaint ahead of the count change would draw the old number of items.
  EXPECT_THAT(list.native->calls(),
              ElementsAre("setItemCount(3)", "invalidate(false,false)", "selectItems(1)"));
  EXPECT_EQ(list.control->getItemCount(), 3U);
}

TEST(ListControlWrapperTest, ReportStyleOperationsRefuseOtherStyles) {
  auto list = headless::makeHeadlessListControl();
  list.native->reportStyleSet(false);
  list.native->setItemAndColumnCounts(2, 4);
  // Forgets the calls made while setting up, so the later check for an empty record covers only
  // the wrapper's own calls.
  list.native->clearCalls();
  test::CapturingAssertSink sink;

  list.control->setItemCount(5);
  EXPECT_EQ(list.control->getColumnCount(), 0U);
  list.control->enableSorting(true);

  EXPECT_THAT(sink.messages(),
              ElementsAre("Only applies to report style controls.", "Only applies to report style controls.",
                          "Only applies to report style controls."));
  EXPECT_THAT(list.native->calls(), IsEmpty());
  // Still the 2 set directly on the native, which shows that the refused 5 was not applied.
  EXPECT_EQ(list.control->getItemCount(), 2U);
  EXPECT_FALSE(list.native->isSortingEnabled());
}

TEST(TreeControlWrapperTest, BuildFromRootWithoutRootReportsInsteadOfReachingTheNative) {
  auto tree = headless::makeHeadlessTreeControl();
  test::CapturingAssertSink sink;

  tree.control->buildFromRoot();
  EXPECT_THAT(sink.messages(), ElementsAre("Root node not set."));
  EXPECT_THAT(tree.native->calls(), IsEmpty());

  node::NodeRoot<> root;
  // The same call now passes through to the native, so the root node was the only thing it lacked.
  tree.control->rootNodeSet(&root);
  tree.control->buildFromRoot();
  EXPECT_THAT(tree.native->calls(), ElementsAre("buildFromRoot()"));
}

}  // namespace
}  // namespace qor::ui
