/*
 * Tests which issues the filters let into the tree and how switching a filter changes it. Issues
 * go into the store and, if the filter of their type is active, into the filter tree, which is
 * mirrored in a headless tree control; vDeactivate removes nodes but leaves the store alone, and
 * vActivate fetches the issues from there again. The tests compare the text of the filter tree
 * with the control's structure, the logged tree commands and the broadcasts caught by
 * UserActionsHeard. Many of them empty a log right before the step under test, so that it holds
 * only what that step caused.
 */
#include "Log/Issue/UserActionsHeard.h"
#include "Qor/TestSupport/IssueFactory.h"
#include "QorIssueUi/Core/Node/Node.h"
#include "QorIssueUi/UI/Log/Issue/CustomGroupNode.h"
#include "QorIssueUi/UI/Log/Issue/Filters.h"
#include "TreeFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qor::log::issue::ui::test {
namespace {

using qor::test::categoryOf;
using qor::test::guidOf;
using qor::test::issueOf;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using qor::test::UserActionsHeard;

using Type = Category::Type;

TEST(FiltersTest, InactiveWarningFilterKeepsWarningsOutAndActivationAddsThemInStoreOrder) {
  TreeFixture f;
  f.add(Type::Error, 1, 1, 1);
  f.controller->filters().vDeactivate(FilterType::Warning);
  // The numbers name the nodes the issue lands in: 2, 1, 2 becomes si2, action1, msg2.
  auto const second = f.add(Type::Warning, 2, 1, 2);
  f.add(Type::Warning, 1, 1, 3);
  f.add(Type::Warning, 1, 2, 4);
  // True means accepted, not shown: the tree below still lacks the warning.
  EXPECT_TRUE(f.controller->filters().addIssue(second));
  EXPECT_EQ(f.filterTreeText(), "root[Issues[si1[action1[msg1]]]]");
  f.takeTreeCalls();

  f.controller->filters().vActivate(FilterType::Warning);

  EXPECT_EQ(f.filterTreeText(), "root[Issues[si1[action1[msg1 msg3] action2[msg4]] si2[action1[msg2]]]]");
  // Issues come in the order they were stored: msg2, msg3, msg4. A parent is added before its
  // child, and existing groups are reused, so msg3 needs one call while msg2 needs three.
  EXPECT_THAT(f.takeTreeCalls(),
              ElementsAre("addNode(Issues,si2)", "addNode(si2,action1)", "addNode(action1,msg2)",
                          "addNode(action1,msg3)", "addNode(si1,action2)", "addNode(action2,msg4)"));
  // The control must agree with the filter tree; the two are kept separately and could drift
  // apart.
  EXPECT_EQ(f.owner.headlessTree->structure(), f.filterTreeText());
  EXPECT_THAT(f.asserts.messages(), IsEmpty());
}

TEST(FiltersTest, DeactivatingErrorRemovesErrorNodesInsideTheDeletionBracketAndKeepsTheOthers) {
  TreeFixture f;
  f.add(Type::Error, 1, 1, 1);
  f.add(Type::Warning, 1, 1, 2);
  f.add(Type::Message, 1, 2, 3);
  f.add(Type::Error, 1, 3, 4);
  f.add(Type::Error, 2, 1, 5);
  f.owner.log.clear();

  // Errors are the only issues under action3 and under si2, so these groups disappear with them,
  // while action1 stays for msg2.
  f.controller->filters().vDeactivate(FilterType::Error);

  EXPECT_FALSE(f.controller->filters().boIsActive(FilterType::Error));
  EXPECT_EQ(f.filterTreeText(), "root[Issues[si1[action1[msg2] action2[msg3]]]]");
  EXPECT_EQ(f.owner.headlessTree->structure(), f.filterTreeText());
  // Three errors are removed, yet the bracket opens and closes only once around them all.
  EXPECT_THAT(f.owner.log.take(), ElementsAre("bracketBefore()", "bracketAfter()"));
  // The store keeps every issue: the filter only hides them.
  EXPECT_EQ(f.store->size(), 5U);
}

TEST(FiltersTest, IssueOfATypeWithoutFilterIsAcceptedAndLeftOutOfTheTree) {
  TreeFixture f;
  // A type value that belongs to none of the three type filters.
  auto const issue = issueOf(categoryOf(static_cast<Type>(3), 1, 2, 3, 50), {1});
  f.takeTreeCalls();

  EXPECT_TRUE(f.controller->filters().addIssue(issue));

  // Not even the Issues group is opened for an issue that is left out.
  EXPECT_EQ(f.filterTreeText(), "root");
  EXPECT_THAT(f.takeTreeCalls(), IsEmpty());
  EXPECT_THAT(f.asserts.messages(), ElementsAre("Unknown issue type."));
  EXPECT_EQ(f.asserts.reports().front().function, "qor::log::issue::ui::Filters::getFilterTypeFromIssueType");
}

TEST(FiltersTest, UpdateCriteriaFromFilterAddsTheIssueTypeOfEachActiveTypeFilter) {
  struct Case {
    char const* name;
    std::vector<FilterType> switchedOff;
    std::set<Type> types;
  };
  std::vector<Case> const cases = {
      {"all active", {}, {Type::Error, Type::Warning, Type::Message}},
      {"none active", {FilterType::Error, FilterType::Warning, FilterType::Message}, {}},
      {"only warnings", {FilterType::Error, FilterType::Message}, {Type::Warning}},
      {"errors and messages", {FilterType::Warning}, {Type::Error, Type::Message}},
      {"the action filter adds no type",
       {FilterType::CollisionDetection},
       {Type::Error, Type::Warning, Type::Message}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    TreeFixture f;
    // A new panel starts with all filters active, so each case only lists those to switch off.
    for (FilterType const type : c.switchedOff) {
      f.controller->filters().vDeactivate(type);
    }
    IssueCollectCriteria criteria;
    // Set beforehand to show that the update fills in the types and leaves the other criteria as
    // they were.
    criteria.actionGuid = guidOf(5);

    f.controller->filters().updateCriteriaFromFilter(criteria);

    EXPECT_EQ(criteria.types, c.types);
    EXPECT_EQ(criteria.actionGuid, guidOf(5));
    EXPECT_FALSE(criteria.systemInstanceGuid || criteria.messageGuid || criteria.systemTypeGuid ||
                 criteria.modelGuid);
  }
}

TEST(FiltersTest, EnsureFilterForIssueIsActiveActsOnlyWhenTheFilterIsOff) {
  TreeFixture f;
  UserActionsHeard heard;
  f.add(Type::Warning, 1, 1, 1);
  f.takeTreeCalls();

  f.controller->filters().ensureFilterForIssueIsActive(Type::Warning);

  // Already active: no change, no broadcast, not even a refresh of the button counts.
  EXPECT_THAT(heard.listener->log.take(), IsEmpty());
  EXPECT_THAT(f.takeTreeCalls(), IsEmpty());
  EXPECT_THAT(f.headlessButton(FilterType::Warning).takeCalls(), IsEmpty());

  // Switching off is itself broadcast, so the log is cleared again before the call under test.
  f.controller->filters().vDeactivate(FilterType::Warning);
  heard.listener->log.clear();
  f.controller->filters().ensureFilterForIssueIsActive(Type::Warning);

  EXPECT_TRUE(f.controller->filters().boIsActive(FilterType::Warning));
  // Reads as filter number, new state, then one flag for each of the four filters in number order,
  // all on here.
  EXPECT_THAT(heard.listener->log.take(), ElementsAre("filterChanged(1,on,1111)"));
  EXPECT_EQ(f.filterTreeText(), "root[Issues[si1[action1[msg1]]]]");
  EXPECT_EQ(f.buttons[1]->getText(), "1/1 Warnings");
  EXPECT_EQ(f.buttons[0]->getText(), "0 Errors");
}

TEST(FiltersTest, RemoveIssuesGroupNodeKeepsCustomGroupsAndTheNextIssueOpensANewGroupAtTheEnd) {
  TreeFixture f;
  f.add(Type::Error, 1, 1, 1);
  auto& root = *f.controller->filters().filterTree();
  // The custom group is put into the filter tree and, two lines on, into the control by hand;
  // without the second step their structures would differ at the end.
  auto* const custom = root.addChild<node::Node<CustomGroupNode>>(
      std::make_unique<node::Node<CustomGroupNode>>("Custom", guidOf(300)));
  f.owner.tree->addNode(root, *custom);
  // Copied now because the node itself is gone after the removal.
  Guid const oldGroup = f.baseNodeByText("Issues")->m_guid;
  ASSERT_TRUE(f.controller->filters().doesIssuesGroupNodeExist());
  f.takeTreeCalls();

  f.controller->filters().removeIssuesGroupNode();

  EXPECT_EQ(f.filterTreeText(), "root[Custom]");
  // One command for the group is enough, as its children go with it.
  EXPECT_THAT(f.takeTreeCalls(), ElementsAre("deleteNode(Issues)"));
  EXPECT_FALSE(f.controller->filters().doesIssuesGroupNodeExist());

  f.controller->filters().removeIssuesGroupNode();  // nothing left to remove
  EXPECT_THAT(f.takeTreeCalls(), IsEmpty());

  f.add(Type::Error, 1, 1, 2);

  // Only the new issue appears. Removing the group does not make the next issue bring msg1 back.
  EXPECT_EQ(f.filterTreeText(), "root[Custom Issues[si1[action1[msg2]]]]");
  EXPECT_EQ(f.owner.headlessTree->structure(), f.filterTreeText());
  // The group is a new node with a guid of its own, not the old one revived.
  EXPECT_NE(f.baseNodeByText("Issues")->m_guid, oldGroup);
}

TEST(FiltersTest, ActionGuidCollisionDetectionRegisterAnswersTheValueItReplaced) {
  // The register is static and shared, so the value found here is kept and put back at the end.
  // Each call answers what the previous one stored: 61 on setting 62, and 62 on restoring.
  Guid const before = Filters::actionGuidCollisionDetectionRegister(guidOf(61));
  EXPECT_EQ(Filters::actionGuidCollisionDetectionRegister(guidOf(62)), guidOf(61));
  // Restore, so that the shared value stays what the other tests expect.
  EXPECT_EQ(Filters::actionGuidCollisionDetectionRegister(before), guidOf(62));
}

TEST(FiltersTest, ActivatingAnActiveFilterRefetchesButAddsNothing) {
  TreeFixture f;
  f.add(Type::Error, 1, 1, 1);
  f.add(Type::Error, 2, 1, 2);
  std::string const before = f.filterTreeText();
  Guid const message = f.baseNodeByText("msg1")->m_guid;
  f.takeTreeCalls();

  f.controller->filters().vActivate(FilterType::Error);

  EXPECT_EQ(f.filterTreeText(), before);
  EXPECT_THAT(f.takeTreeCalls(), IsEmpty());
  // An unchanged guid shows that the node was kept; deleting and rebuilding it could give the same
  // tree text.
  EXPECT_EQ(f.baseNodeByText("msg1")->m_guid, message);
}

TEST(FiltersTest, ActivationAddsNothingWhenTheStoreIsGone) {
  TreeFixture f;
  f.controller->filters().vDeactivate(FilterType::Warning);
  // Added while the filter is off, so this issue could only reach the tree through a fetch on
  // activation.
  f.add(Type::Warning, 1, 1, 1);
  f.owner.storageReference.reset();

  f.controller->filters().vActivate(FilterType::Warning);

  // The filter switches on even though there is no store to fetch from; only the tree stays empty.
  EXPECT_TRUE(f.controller->filters().boIsActive(FilterType::Warning));
  EXPECT_EQ(f.filterTreeText(), "root");
}

TEST(FiltersTest, EveryFilterChangeIsBroadcastWithTheFlagsAfterIt) {
  TreeFixture f;
  UserActionsHeard heard;
  FiltersInterface& filters = f.controller->filters();

  filters.vDeactivate(FilterType::Error);
  filters.vDeactivate(FilterType::Message);
  filters.vDeactivate(FilterType::Message);  // already off: broadcast anyway
  filters.vActivate(FilterType::Error);
  filters.vDeactivate(FilterType::CollisionDetection);

  // The flags follow each change: 1111 loses errors (0111), then messages (0101), regains errors
  // (1101) and loses the action filter (1100).
  EXPECT_THAT(
      heard.listener->log.take(),
      ElementsAre("filterChanged(0,off,0111)", "filterChanged(2,off,0101)", "filterChanged(2,off,0101)",
                  "filterChanged(0,on,1101)", "filterChanged(3,off,1100)"));
}

TEST(FiltersTest, FindCategoryNodeIgnoresTheTypeAndAnswersNullForAnUnknownCategory) {
  TreeFixture f;
  f.add(Type::Error, 1, 2, 3);
  f.add(Type::Error, 1, 2, 4);

  // Looks up a warning where only an error with the same numbers exists, and must still find msg4.
  auto const* const found = dynamic_cast<BaseNode const*>(
      f.controller->filters().findCategoryNode(*categoryOf(Type::Warning, 1, 2, 4, 50)));
  // Stops the test here on null, because the next check dereferences the pointer.
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->m_text, "msg4");
  // Message 4 exists, but not under action 3: the whole path has to match, not just the message.
  EXPECT_EQ(f.controller->filters().findCategoryNode(*categoryOf(Type::Error, 1, 3, 4, 50)), nullptr);
}

}  // namespace
}  // namespace qor::log::issue::ui::test
