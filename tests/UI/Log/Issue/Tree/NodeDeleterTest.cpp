/*
 * Removes issues through the store or a deleter called directly, and checks which tree nodes go,
 * in what order and what the owner hears. The numbers given to add() return in the node texts: 1,
 * 2, 3 becomes si1, action2, msg3. Tests take or clear the recorded calls after building the tree,
 * so the expectations cover the removal alone.
 */
#include "TreeFixture.h"

#include "QorIssueUi/UI/Log/Issue/NodeDeleterIssue.h"
#include "QorIssueUi/UI/Log/Issue/NodeDeleterIssueType.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qor::log::issue::ui::test {
namespace {

using ::testing::ElementsAre;
using Type = Category::Type;

TEST(NodeDeleterTest, LastIssueTakesItsEmptiedAncestorsWithIt) {
  TreeFixture fixture;
  auto const issue = fixture.add(Type::Error, 1, 2, 3);
  fixture.takeTreeCalls();
  // Deletion runs from the leaf upwards, each parent going once its last child is gone; the root
  // stays although it ends up empty.
  fixture.store->issuesRemove({issue});
  EXPECT_THAT(fixture.takeTreeCalls(), ElementsAre("deleteNode(msg3)", "deleteNode(action2)", "deleteNode(si1)",
                                                   "deleteNode(Issues)"));
  EXPECT_EQ(fixture.filterTreeText(), "root");
}

TEST(NodeDeleterTest, CategoryStillInTheStoreKeepsItsNodeButTheBracketRuns) {
  TreeFixture fixture;
  // The two issues differ only in their object, so they share the node msg3, and the second one
  // still needs it.
  auto const first = fixture.add(Type::Error, 1, 2, 3, {1});
  fixture.add(Type::Error, 1, 2, 3, {2});
  fixture.takeTreeCalls();
  fixture.owner.log.clear();
  fixture.store->issuesRemove({first});
  EXPECT_THAT(fixture.takeTreeCalls(), ElementsAre());
  EXPECT_THAT(fixture.owner.log.calls(), ElementsAre("bracketBefore()", "bracketAfter()"));
  EXPECT_EQ(fixture.filterTreeText(), "root[Issues[si1[action2[msg3]]]]");

  NodeDeleterIssue deleter(fixture.owner, *fixture.controller);
  // The issue has already left the store and its category is still in use there, so no node goes
  // and the result is false.
  EXPECT_FALSE(deleter.remove({first}));
}

TEST(NodeDeleterTest, SiblingMessagesGoFirstThenTheirParentOnce) {
  TreeFixture fixture;
  auto const a = fixture.add(Type::Error, 1, 2, 3);
  auto const b = fixture.add(Type::Error, 1, 2, 4);
  // Keeps si1 filled, so the upward deletion stops after action2.
  fixture.add(Type::Error, 1, 5, 6);
  fixture.takeTreeCalls();
  fixture.store->issuesRemove({a, b});
  EXPECT_THAT(fixture.takeTreeCalls(), ElementsAre("deleteNode(msg3)", "deleteNode(msg4)", "deleteNode(action2)"));
  EXPECT_EQ(fixture.filterTreeText(), "root[Issues[si1[action5[msg6]]]]");
}

// Two emptied parents, one above the other, whatever their order in the touched set: each is
// deleted once.
TEST(NodeDeleterTest, NestedEmptiedParentsAreDeletedOnce) {
  TreeFixture fixture;
  auto const underAction = fixture.add(Type::Error, 1, 2, 3);
  // Action 0 makes no action node: msg4 hangs directly under si1, next to action2. So si1 is the
  // parent of one removed message and the grandparent of the other.
  auto const underSystem = fixture.add(Type::Error, 1, 0, 4);
  fixture.add(Type::Error, 9, 2, 3);
  fixture.takeTreeCalls();
  fixture.store->issuesRemove({underAction, underSystem});
  std::vector<std::string> calls = fixture.takeTreeCalls();
  // The order between the two branches is left open, so the calls are sorted; the exact list still
  // fails if a node is deleted twice.
  std::sort(calls.begin(), calls.end());
  EXPECT_THAT(calls, ElementsAre("deleteNode(action2)", "deleteNode(msg3)", "deleteNode(msg4)", "deleteNode(si1)"));
  EXPECT_EQ(fixture.filterTreeText(), "root[Issues[si9[action2[msg3]]]]");
}

TEST(NodeDeleterTest, TypeDeleterRemovesOnlyThatTypeAndKeepsSharedParents) {
  TreeFixture fixture;
  fixture.add(Type::Error, 1, 2, 3);
  fixture.add(Type::Warning, 1, 2, 4);
  fixture.add(Type::Error, 5, 0, 6);
  fixture.takeTreeCalls();
  NodeDeleterIssueType deleter(fixture.owner, *fixture.controller);
  // The store keeps its issues here; the deleter picks the nodes by type. The node action2
  // survives because the warning's msg4 is below it, while si5 loses its only child.
  EXPECT_TRUE(deleter.remove(Type::Error));
  EXPECT_THAT(fixture.takeTreeCalls(), ElementsAre("deleteNode(msg3)", "deleteNode(msg6)", "deleteNode(si5)"));
  EXPECT_EQ(fixture.filterTreeText(), "root[Issues[si1[action2[msg4]]]]");

  fixture.owner.log.clear();
  NodeDeleterIssueType again(fixture.owner, *fixture.controller);
  // No node has this type, so the result is false, yet the owner still gets the bracket pair.
  EXPECT_FALSE(again.remove(Type::Message));
  EXPECT_THAT(fixture.owner.log.calls(), ElementsAre("bracketBefore()", "bracketAfter()"));
  EXPECT_EQ(fixture.filterTreeText(), "root[Issues[si1[action2[msg4]]]]");
}

TEST(NodeDeleterTest, SelectionSurvivesABatchWithOneNotification) {
  TreeFixture fixture;
  auto const doomed = fixture.add(Type::Error, 1, 2, 3);
  fixture.add(Type::Error, 1, 2, 4);
  ASSERT_TRUE(fixture.controller->selectNodeInFilterTree(fixture.baseNodeByText("msg3")->m_guid));
  // Drops what selecting msg3 logged, so selected(msg4) below can only come from the removal.
  fixture.owner.log.clear();
  fixture.store->issuesRemove({doomed});
  // The toolkit moves the selection to the sibling while the item goes: the owner hears that the
  // old node lost it, but of the new selection only once, after the batch.
  EXPECT_THAT(fixture.owner.log.calls(), ElementsAre("bracketBefore()", "deleteNodeBefore()", "deselected(msg3)",
                                                     "bracketAfter()", "selected(msg4)"));
  EXPECT_EQ(fixture.owner.tree->selectedNode(), fixture.nodeByText("msg4"));
}

TEST(NodeDeleterTest, GoneStoreMakesIssueRemovalANoOp) {
  TreeFixture fixture;
  auto const issue = fixture.add(Type::Error, 1, 2, 3);
  fixture.owner.storageReference.reset();
  fixture.owner.log.clear();
  NodeDeleterIssue deleter(fixture.owner, *fixture.controller);
  EXPECT_FALSE(deleter.remove({issue}));
  // Without a store even the bracket is left out, unlike a removal that merely finds nothing to
  // delete.
  EXPECT_THAT(fixture.owner.log.calls(), ElementsAre());
  EXPECT_EQ(fixture.filterTreeText(), "root[Issues[si1[action2[msg3]]]]");
}

}  // namespace
}  // namespace qor::log::issue::ui::test
