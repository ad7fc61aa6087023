/*
 * Checks how tree nodes identify themselves, pass read state upwards, describe themselves as
 * search criteria and get copied. Most cases build one IssueBranch, act on a node in it and then
 * compare the unread counters from the group down to the message. A read-state change starts at
 * one node and climbs through its parents, so the starting node decides which counters move.
 * Copies hold the same guid and the same counter object as their original, which ties the cloning
 * cases to the counter cases.
 */
#include "Qor/TestSupport/CapturingAssertSink.h"
#include "Qor/TestSupport/IssueFactory.h"
#include "QorIssueUi/Application/Log/Issue/IssueReportItem.h"
#include "QorIssueUi/Core/Node/Node.h"
#include "QorIssueUi/UI/Log/Issue/CustomGroupNode.h"
#include "QorIssueUi/UI/Log/Issue/InternalNode.h"
#include "QorIssueUi/UI/Log/Issue/MessageNode.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qor::log::issue::ui {
namespace {

using node::Node;
using node::NodeRoot;
using qor::test::categoryOf;
using qor::test::guidOf;
using ::testing::ElementsAre;

using Type = Category::Type;

// A custom leaf that holds its own read state, as other modules' nodes may.
class ReadableLeaf : public CustomBaseNode {
public:
  explicit ReadableLeaf(bool read) : CustomBaseNode("leaf", {}), m_read(read) {}
  // Builds the new node from the payload alone, so the copy has the read flag and the base
  // identity but no children. Copying a whole subtree is the job of cloneTree().
  std::unique_ptr<NodeRoot<node::NodeLeafInterface>> clone() const override {
    return std::make_unique<Node<ReadableLeaf>>(*this);
  }
  std::optional<bool> readState() const override { return m_read; }
  // Leaves m_read out of the comparison: a copy whose read state has changed since still equals
  // its original.
  bool operator==(ReadableLeaf const& other) const { return BaseNode::operator==(other); }

protected:
  void vReadStateSet(bool read) override { m_read = read; }

private:
  bool m_read;
};

// root - group - si(7) - action(8) - message(9)
struct IssueBranch {
  // Members are initialised in declaration order and each pointer below is made through the one
  // before it, so this order must stay. The root owns the whole chain; the pointers merely observe
  // it.
  NodeRoot<node::NodeLeafInterface> root;
  // The group has a null guid as its key, which is why it adds nothing to collected criteria.
  Node<InternalNode>* group = root.addChild<Node<InternalNode>>(
      std::make_unique<Node<InternalNode>>("Issues", Guid{}, Guid{}, InternalNodeType::Group));
  Node<InternalNode>* systemInstance = group->addChild<Node<InternalNode>>(
      std::make_unique<Node<InternalNode>>("SI", Guid{}, guidOf(7), InternalNodeType::SystemInstance));
  Node<InternalNode>* action = systemInstance->addChild<Node<InternalNode>>(
      std::make_unique<Node<InternalNode>>("Action", Guid{}, guidOf(8), InternalNodeType::Action));
  Node<MessageNode>* message = action->addChild<Node<MessageNode>>(
      std::make_unique<Node<MessageNode>>(categoryOf(Type::Error, 7, 8, 9), "Message", Guid{}));
};

// Lists the counters from the top down: group, system instance, action, message. The ElementsAre
// checks below depend on this order.
std::vector<std::uint64_t> counts(IssueBranch const& branch) {
  return {branch.group->m_pUnreadCounter->m_unreadCount, branch.systemInstance->m_pUnreadCounter->m_unreadCount,
          branch.action->m_pUnreadCounter->m_unreadCount, branch.message->m_pUnreadCounter->m_unreadCount};
}

TEST(BaseNodeTest, IdentityIsTheNodeGuidAndCopiesShareIt) {
  Node<InternalNode> const a("Same", Guid{}, guidOf(1), InternalNodeType::SystemInstance);
  Node<InternalNode> const b("Same", Guid{}, guidOf(1), InternalNodeType::SystemInstance);
  // The casts select BaseNode's comparison instead of the one by key. Equal constructor arguments
  // are not enough for it, since each constructed node has its own identity.
  EXPECT_FALSE(static_cast<BaseNode const&>(a) == static_cast<BaseNode const&>(b));
  std::unique_ptr<NodeRoot<node::NodeLeafInterface>> const copy = a.clone();
  auto const* const copied = dynamic_cast<BaseNode const*>(copy.get());
  ASSERT_NE(copied, nullptr);
  EXPECT_TRUE(*copied == static_cast<BaseNode const&>(a));
  // Compares pointers, not values: a change of count through the copy is visible in the original.
  EXPECT_EQ(copied->m_pUnreadCounter, a.m_pUnreadCounter);
  // Internal nodes of a level compare by key: the container finds them by value.
  EXPECT_TRUE(a.boIsEqual(b));
}

TEST(BaseNodeTest, ReadStateClimbsToTheRootAndStopsAtTheBareRoot) {
  // A change made at the action leaves the message below it alone, hence 2, 2, 2, 1 after the
  // second step. Marking the message read then takes one off each level, giving 1, 1, 1, 0.
  // Counters at zero stay there; being unsigned, they would otherwise wrap round to a huge value.
  IssueBranch branch;
  branch.message->readStateSet(false);
  EXPECT_THAT(counts(branch), ElementsAre(1, 1, 1, 1));
  branch.action->readStateSet(false);
  EXPECT_THAT(counts(branch), ElementsAre(2, 2, 2, 1));
  branch.message->readStateSet(true);
  EXPECT_THAT(counts(branch), ElementsAre(1, 1, 1, 0));
  branch.message->readStateSet(true);  // the leaf stays at zero, the ancestors still step down
  EXPECT_THAT(counts(branch), ElementsAre(0, 0, 0, 0));
  branch.message->readStateSet(true);
  EXPECT_THAT(counts(branch), ElementsAre(0, 0, 0, 0));
}

TEST(BaseNodeTest, NodeHoldingTheRequestedStateEndsTheClimb) {
  IssueBranch branch;
  // The leaf starts out read. Asking for "read" again therefore ends at the leaf itself and no
  // counter moves, while "unread" flips it and adds one to all four ancestors.
  auto* const leaf = branch.message->addChild<Node<ReadableLeaf>>(std::make_unique<Node<ReadableLeaf>>(true));
  leaf->readStateSet(true);
  EXPECT_THAT(counts(branch), ElementsAre(0, 0, 0, 0));
  leaf->readStateSet(false);
  EXPECT_FALSE(leaf->boReadStateGet());
  EXPECT_THAT(counts(branch), ElementsAre(1, 1, 1, 1));
}

TEST(BaseNodeTest, ReadStateOfClassesWithoutOneIsReported) {
  test::CapturingAssertSink sink;
  IssueBranch branch;
  // A message node holds no read flag of its own, so the question is answered with false and also
  // reported.
  EXPECT_FALSE(branch.message->boReadStateGet());
  EXPECT_THAT(sink.messages(), ElementsAre("Must only be called if class holds read state."));
  EXPECT_EQ(sink.reports().front().source, "UI/Log/Issue/BaseNode");
}

TEST(BaseNodeTest, CriteriaNameTheNodeAndItsAncestors) {
  IssueBranch branch;
  // Criteria are gathered from the node upwards. Starting at the action gives guids 8 and 7, and
  // the message below it stays unnamed.
  IssueCollectCriteria fromAction;
  branch.action->updateCriteria(fromAction);
  EXPECT_EQ(fromAction.actionGuid, guidOf(8));
  EXPECT_EQ(fromAction.systemInstanceGuid, guidOf(7));
  EXPECT_FALSE(fromAction.messageGuid.has_value());
  EXPECT_TRUE(fromAction.types.empty());

  IssueCollectCriteria fromMessage;
  branch.message->updateCriteria(fromMessage);
  EXPECT_EQ(fromMessage.messageGuid, guidOf(9));
  EXPECT_EQ(fromMessage.actionGuid, guidOf(8));
  EXPECT_EQ(fromMessage.systemInstanceGuid, guidOf(7));

  IssueCollectCriteria fromGroup;
  branch.group->updateCriteria(fromGroup);
  EXPECT_TRUE(fromGroup.isEmpty());
}

TEST(BaseNodeTest, MessageNodeRelatesToIssueReportItemsOfItsCategory) {
  IssueBranch branch;
  std::vector<std::unique_ptr<ReportItemInterface>> items;
  EXPECT_FALSE(branch.message->hasRelationToReportItems(items));
  // Same system instance and action, but message 10 instead of 9: one differing guid is enough to
  // break the relation.
  items.push_back(std::make_unique<IssueReportItem>(test::issueOf(categoryOf(Type::Error, 7, 8, 10), {1})));
  EXPECT_FALSE(branch.message->hasRelationToReportItems(items));
  // The criteria carry no type: a warning of the same message relates as well.
  items.push_back(std::make_unique<IssueReportItem>(test::issueOf(categoryOf(Type::Warning, 7, 8, 9), {1})));
  EXPECT_TRUE(branch.message->hasRelationToReportItems(items));
  // The warning lies below this very action 8, yet the action node does not claim it: the relation
  // is answered by the message node.
  EXPECT_FALSE(branch.action->hasRelationToReportItems(items));
}

TEST(BaseNodeTest, MessageNodeWithoutCategoryThrowsOnAccess) {
  // Construction accepts the null category; the exception comes when the category is asked for.
  Node<MessageNode> const broken(std::shared_ptr<Category const>{}, "broken", Guid{});
  EXPECT_THROW(
      {
        try {
          (void)broken.category();
        } catch (std::exception const& e) {
          // The text is checked here and the exception thrown on, so that the surrounding
          // EXPECT_THROW still sees it.
          EXPECT_STREQ(e.what(), "Message object not set.");
          throw;
        }
      },
      std::exception);
}

TEST(BaseNodeTest, CloneTreeKeepsShapeOrderGuidsAndCounters) {
  NodeRoot<node::NodeLeafInterface> root;
  auto* const group = root.addChild<Node<InternalNode>>(
      std::make_unique<Node<InternalNode>>("Issues", Guid{}, Guid{}, InternalNodeType::Group));
  for (std::uint32_t si : {1U, 2U}) {
    auto* const systemInstance = group->addChild<Node<InternalNode>>(std::make_unique<Node<InternalNode>>(
        "SI" + std::to_string(si), Guid{}, guidOf(si), InternalNodeType::SystemInstance));
    systemInstance->addChild(std::make_unique<Node<MessageNode>>(categoryOf(Type::Error, si, 0, 9), "M", Guid{}));
  }
  std::unique_ptr<NodeRoot<node::NodeLeafInterface>> const copy = group->cloneTree();

  // Writes a subtree as text#number, with children in brackets. The number comes from the node's
  // guid, so equal strings mean that the copy kept the guids as well as texts and order. It is a
  // std::function because the lambda calls itself.
  std::function<std::string(node::NodeInterface const&)> const shape = [&](node::NodeInterface const& n) {
    auto const& base = dynamic_cast<BaseNode const&>(n);
    std::string text = base.m_text + "#" + std::to_string(base.m_guid.data1 % 1000);
    auto const& parent = dynamic_cast<node::NodeParentInterface const&>(n);
    if (parent.iChildCountGet() > 0) {
      text += "[";
      for (node::NodeInterface* child : parent.childNodesGet()) {
        text += shape(*child) + " ";
      }
      // Each child leaves a blank behind it; the last one is overwritten, so "[x y " becomes "[x
      // y]".
      text.back() = ']';
    }
    return text;
  };
  EXPECT_EQ(shape(*copy), shape(*group));
  auto* const copiedMessage = dynamic_cast<BaseNode*>(
      dynamic_cast<node::NodeParentInterface&>(*copy->pChildNodeFromInd(1)).pChildNodeFromInd(0));
  ASSERT_NE(copiedMessage, nullptr);
  // Marks the message below the second system instance unread in the copy. The original message
  // was not touched, yet its counter reads 1 because both nodes point to the same one.
  copiedMessage->readStateSet(false);
  auto const& original = dynamic_cast<BaseNode const&>(
      *dynamic_cast<node::NodeParentInterface&>(*group->pChildNodeFromInd(1)).pChildNodeFromInd(0));
  EXPECT_EQ(original.m_pUnreadCounter->m_unreadCount, 1U);
  // The copy's ancestors are copies too: the original group's counter moved with them.
  EXPECT_EQ(group->m_pUnreadCounter->m_unreadCount, 1U);
}

TEST(BaseNodeTest, CustomGroupNodesCompareByBaseIdentity) {
  Node<CustomGroupNode> const a("Group", Guid{});
  Node<CustomGroupNode> const b("Group", Guid{});
  // The same text and guid arguments do not make two groups equal, unlike internal nodes, which
  // compare by key. A clone does equal its source.
  EXPECT_FALSE(a.boIsEqual(b));
  auto const copy = a.clone();
  EXPECT_TRUE(a.boIsEqual(*copy));
  EXPECT_TRUE(a.boFilterChildNodes());
}

}  // namespace
}  // namespace qor::log::issue::ui
