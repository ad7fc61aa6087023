/*
 * Feeds issues and custom trees to TreeBuilder and checks the nodes, their order and the calls
 * announced to the tree control. Most of the tests start from a TreeFixture and put issues in
 * either through its store or straight through a builder from getTreeBuilder(). Two tests replay
 * one random sequence over an IssueTreeRoot and over a plain NodeRoot and demand equal outcomes;
 * they turn the fixture's tree to their own root and have to turn it back before that root dies.
 * The custom tree tests do without the fixture and make their TreeBuilder by hand.
 */
#include "TreeFixture.h"

#include "Qor/TestSupport/IssueFactory.h"
#include "QorIssueUi/Core/Node/Node.h"
#include "QorIssueUi/UI/Log/Issue/CustomGroupNode.h"
#include "QorIssueUi/UI/Log/Issue/CustomTreeInterface.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlInterface.h"
#include "QorIssueUi/UI/Log/Issue/MessageNode.h"
#include "QorIssueUi/UI/Log/Issue/Tree/IssueTreeRoot.h"
#include "QorIssueUi/UI/Log/Issue/Tree/TreeBuilder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>

namespace qor::log::issue::ui::test {
namespace {

using qor::test::categoryOf;
using qor::test::guidOf;
using qor::test::issueOf;
using ::testing::ElementsAre;
using Type = Category::Type;

struct Case {
  char const* name;
  // (system instance, action, message, objects) per issue; action 0 = no action level
  std::vector<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, std::vector<std::uint32_t>>> issues;
  // Brackets hold a node's children and a blank parts siblings: si1[action2[msg3] msg3] is a
  // system with an action and, beside that, a message of its own.
  char const* tree;
};

class TreeBuilderCases : public ::testing::TestWithParam<Case> {};

TEST_P(TreeBuilderCases, BuildsTheExpectedFilterTree) {
  TreeFixture fixture;
  for (auto const& [si, action, message, objects] : GetParam().issues) {
    auto issue = issueOf(categoryOf(Type::Error, si, action, message, 50), {}, false);
    for (std::uint32_t object : objects) {
      issue->objects.push_back({guidOf(object), std::nullopt});
    }
    // The objects are filled in before the issue enters the store, as an issue without objects
    // gets no message node. Going through the store tests the path from there to the tree as well.
    fixture.store->issueAdd(issue);
  }
  EXPECT_EQ(fixture.filterTreeText(), GetParam().tree);
  // The node model and the tree control are checked apart: a node that is built but never reaches
  // the control passes the line above and fails here.
  EXPECT_EQ(fixture.owner.headlessTree->structure(), GetParam().tree);
  EXPECT_THAT(fixture.asserts.messages(), ElementsAre());
}

// Each name becomes the suffix of a test name, so googletest needs it to be unique and made of
// letters, digits or underscores. To trace a case: {1, 2, 3, {1}} makes si1, action2 and msg3
// under Issues; {1, 4, 5, {1}} then finds si1 and adds action4 with msg5 to it.
INSTANTIATE_TEST_SUITE_P(
    Shapes, TreeBuilderCases,
    ::testing::Values(
        Case{"OneIssue", {{1, 2, 3, {1}}}, "root[Issues[si1[action2[msg3]]]]"},
        Case{"SameCategoryTwice", {{1, 2, 3, {1}}, {1, 2, 3, {2}}}, "root[Issues[si1[action2[msg3]]]]"},
        Case{"SecondActionOfTheSameSystem",
             {{1, 2, 3, {1}}, {1, 4, 5, {1}}},
             "root[Issues[si1[action2[msg3] action4[msg5]]]]"},
        Case{"NoActionLevel", {{1, 0, 3, {1}}}, "root[Issues[si1[msg3]]]"},
        Case{"NoObjectsNoMessageNode", {{1, 2, 3, {}}}, "root[Issues[si1[action2]]]"},
        Case{"SystemsKeepArrivalOrder",
             {{2, 11, 3, {1}}, {1, 11, 3, {1}}, {2, 11, 4, {1}}},
             "root[Issues[si2[action11[msg3 msg4]] si1[action11[msg3]]]]"},
        // The same message with and without action: two nodes, so each issue is found again by
        // the criteria of its own node.
        Case{"MessageWithAndWithoutAction",
             {{1, 2, 3, {1}}, {1, 0, 3, {1}}, {1, 2, 3, {2}}, {1, 0, 3, {2}}},
             "root[Issues[si1[action2[msg3] msg3]]]"},
        // A system instance and an action with the same Guid are different levels: the second
        // system is not filed under the first one's action.
        Case{"SystemInstanceGuidEqualToAnActionGuid",
             {{1, 2, 3, {1}}, {2, 4, 5, {1}}},
             "root[Issues[si1[action2[msg3]] si2[action4[msg5]]]]"},
        Case{"ActionGuidEqualToItsSystemInstanceGuid",
             {{1, 1, 3, {1}}, {1, 1, 4, {1}}},
             "root[Issues[si1[action1[msg3 msg4]]]]"}),
    [](::testing::TestParamInfo<Case> const& p) { return std::string(p.param.name); });

// Each announcement names the node to hang the new one under, so a parent has to come before its
// child. A known category with another object announces nothing, and a second action of a known
// system announces the two nodes below that system.
TEST(TreeBuilderTest, FirstIssueAnnouncesEachNewNodeParentFirst) {
  TreeFixture fixture;
  // Takes the calls recorded during set-up out of the way, so the next check sees those of the
  // first issue alone.
  fixture.takeTreeCalls();
  fixture.add(Type::Error, 1, 2, 3);
  EXPECT_THAT(fixture.takeTreeCalls(), ElementsAre("addNode(root,Issues)", "addNode(Issues,si1)",
                                                   "addNode(si1,action2)", "addNode(action2,msg3)"));
  fixture.add(Type::Error, 1, 2, 3, {2});
  EXPECT_THAT(fixture.takeTreeCalls(), ElementsAre());
  fixture.add(Type::Error, 1, 4, 5);
  EXPECT_THAT(fixture.takeTreeCalls(), ElementsAre("addNode(si1,action4)", "addNode(action4,msg5)"));
}

TEST(TreeBuilderTest, ResultTellsWhetherTheMessageNodeWasCreated) {
  TreeFixture fixture;
  auto& root = *fixture.controller->filters().filterTree();
  auto const builder = fixture.controller->getTreeBuilder(root);
  auto const category = categoryOf(Type::Warning, 1, 2, 3, 50);
  auto const first = builder->messageAddToTree(issueOf(category, {1}));
  auto const second = builder->messageAddToTree(issueOf(category, {2}));
  EXPECT_TRUE(first.boDone);
  EXPECT_TRUE(first.boMessageNodeCreated);
  ASSERT_NE(first.pMessageNode, nullptr);
  EXPECT_EQ(first.pMessageNode->m_imageId, guidOf(202));
  EXPECT_EQ(first.pMessageNode->m_text, "msg3");
  EXPECT_TRUE(second.boDone);
  EXPECT_FALSE(second.boMessageNodeCreated);
  // The node is handed back when it is found as well as when it is created; boMessageNodeCreated
  // tells the two apart.
  EXPECT_EQ(second.pMessageNode, first.pMessageNode);

  // boDone is true here although there is no message node, so a caller has to test pMessageNode,
  // not boDone, before using the node.
  auto const withoutObjects = builder->messageAddToTree(issueOf(categoryOf(Type::Error, 1, 2, 4, 50), {}));
  EXPECT_TRUE(withoutObjects.boDone);
  EXPECT_FALSE(withoutObjects.boMessageNodeCreated);
  EXPECT_EQ(withoutObjects.pMessageNode, nullptr);
}

TEST(TreeBuilderTest, UnnamedSystemInstanceTakesTheAttributeOfTheFirstObject) {
  TreeFixture fixture;
  fixture.add(Type::Error, 30, 2, 3, {4, 5});  // the host has no name for system instance 30
  // The label comes from object 4, the first of the two; object 5 has no part in it.
  EXPECT_EQ(fixture.filterTreeText(), "root[Issues[7:4[action2[msg3]]]]");

  // From here on there is no attribute value either, so system instance 31 gets an empty label,
  // seen as the bare bracket after the blank. The node of 30 keeps the text it was given before.
  fixture.owner.attributes.valueFunction = [](auto const&, auto, Guid const&) { return std::nullopt; };
  fixture.add(Type::Error, 31, 2, 3);
  EXPECT_EQ(fixture.filterTreeText(), "root[Issues[7:4[action2[msg3]] [action2[msg3]]]]");
}

// Each case but the first takes one Guid out of a category that passes the checks, so a report can
// be traced to one missing field.
TEST(TreeBuilderTest, CategoryChecksAreReportedButNeverStopTheBuild) {
  struct CheckCase {
    Category category;
    std::vector<std::string> reports;
  };
  Category base;
  base.systemTypeGuid = guidOf(50);
  base.systemInstanceGuid = guidOf(1);
  base.actionGuid = guidOf(2);
  base.messageGuid = guidOf(3);
  std::vector<CheckCase> cases;
  cases.push_back({base, {}});
  Category noSystemType = base;
  noSystemType.systemTypeGuid = {};
  cases.push_back({noSystemType, {"No guid for system type given."}});
  Category modelAsSystem = base;
  modelAsSystem.systemInstanceGuid = {};
  // The model Guid decides which report comes: with it, a missing system instance is reported as
  // the model being passed in its place; without it, in the next case, as not given.
  modelAsSystem.modelGuid = guidOf(9);
  cases.push_back({modelAsSystem, {"Pass model as the system instance"}});
  Category noSystem = base;
  noSystem.systemInstanceGuid = {};
  cases.push_back({noSystem, {"No guid given for system instance"}});
  Category noMessage = base;
  noMessage.messageGuid = {};
  cases.push_back({noMessage, {"No guid for message given."}});

  for (auto const& checkCase : cases) {
    // A new fixture per case keeps the reports of one case out of the next.
    TreeFixture fixture;
    auto const builder = fixture.controller->getTreeBuilder(*fixture.controller->filters().filterTree());
    auto const result =
        builder->messageAddToTree(issueOf(std::make_shared<Category const>(checkCase.category), {1}));
    EXPECT_EQ(fixture.asserts.messages(), checkCase.reports);
    EXPECT_NE(result.pMessageNode, nullptr) << "the build goes on";
    // The untouched base leaves no report, and front() needs one.
    if (!fixture.asserts.reports().empty()) {
      EXPECT_EQ(fixture.asserts.reports().front().source, "UI/Log/Issue/Tree/TreeBuilder");
      EXPECT_EQ(fixture.asserts.reports().front().function,
                "qor::log::issue::ui::TreeBuilder::messageAddToTree");
    }
  }
}

// The key index is only an accelerator: a builder over a plain root must build the very same tree
// and announce the same nodes in the same order.
TEST(TreeBuilderTest, KeyIndexBuildsWhatThePlainSearchBuilds) {
  // The fixed seed brings the same issues on each run of a build, so a failure can be repeated.
  std::mt19937 random(7);
  std::vector<std::shared_ptr<IssueInstance>> issues;
  for (int i = 0; i < 400; ++i) {
    auto const pick = [&](std::uint32_t n) { return static_cast<std::uint32_t>(random() % n); };
    // 5 systems, 4 actions (0 being none) and 12 messages make at most 240 paths, so at least 160
    // of the 400 issues meet a message node that exists already; creating and finding are both put
    // to use.
    issues.push_back(issueOf(categoryOf(Type::Error, 1 + pick(5), pick(4), 1 + pick(12), 50), {1 + pick(3)}));
  }
  std::vector<std::string> outcomes;
  for (bool const indexed : {true, false}) {
    TreeFixture fixture;
    std::unique_ptr<node::NodeRoot<node::NodeLeafInterface>> const root =
        indexed ? std::make_unique<IssueTreeRoot>()
                : std::make_unique<node::NodeRoot<node::NodeLeafInterface>>();
    // Turns the fixture's tree control to this root, so that the nodes the builder adds show up
    // there; the calls this set-up records are then dropped.
    fixture.owner.tree->rootNodeSet(root.get());
    fixture.owner.tree->buildFromRoot();
    fixture.takeTreeCalls();
    auto const builder = fixture.controller->getTreeBuilder(*root);
    std::string outcome;
    for (auto const& issue : issues) {
      auto const result = builder->messageAddToTree(issue);
      // One mark per issue, + for a new message node and . for a found one, followed by the
      // announcements and the final structure, so a single string shows where the two runs part.
      outcome += result.boMessageNodeCreated ? "+" : ".";
    }
    for (auto const& call : fixture.takeTreeCalls()) {
      outcome += " " + call;
    }
    outcome += " " + fixture.owner.headlessTree->structure();
    outcomes.push_back(outcome);
    // root is declared after the fixture and so destroyed before it, while the control was given a
    // plain pointer to it. The control therefore drops its nodes and goes back to the fixture's
    // own filter tree before the loop body ends.
    fixture.owner.tree->deleteAllNodes();
    fixture.owner.tree->rootNodeSet(fixture.controller->filters().filterTree().get());
    fixture.owner.tree->buildFromRoot();
  }
  EXPECT_EQ(outcomes[0], outcomes[1]);
}

// Issues share their category objects, so the builder answers most of them from the message
// node it remembers per category. Between issues, message nodes are deleted (forgetting what was
// remembered) and the categories' keys recur at several depths; every answer must be the node the
// plain search finds, and the trees must end alike.
TEST(TreeBuilderTest, RememberedCategoriesFindWhatThePlainSearchFinds) {
  std::mt19937 random(11);
  auto const pick = [&](std::uint32_t n) { return static_cast<std::uint32_t>(random() % n); };
  std::vector<std::shared_ptr<Category const>> categories;
  // Made once and shared by the 600 issues below, about 15 issues to a category.
  for (int i = 0; i < 40; ++i) {
    categories.push_back(categoryOf(Type::Error, 1 + pick(4), pick(4), 1 + pick(6), 50));
  }
  struct Step {
    std::shared_ptr<IssueInstance> issue;  // null: delete the message node of the previous issue
  };
  std::vector<Step> steps;
  for (int i = 0; i < 600; ++i) {
    // About one round in 25 puts a deletion in front of its issue. Two deletions never follow each
    // other, since every round ends with an issue; one may come first, when there is nothing to
    // delete yet.
    if (pick(25) == 0) {
      steps.push_back({nullptr});
    }
    steps.push_back(
        {issueOf(categories[pick(static_cast<std::uint32_t>(categories.size()))], {1 + pick(3)})});
  }
  auto const pathOf = [](BaseNode const* node) {
    std::string path;
    // Climbs from the node through its leaf ancestors and puts each name in front, so the path
    // reads from the top and ends like si1/action2/msg3/. A null node gives an empty path. Paths
    // are compared because node addresses differ between the two runs.
    for (auto const* leaf = dynamic_cast<node::NodeLeafInterface const*>(node); leaf != nullptr;
         leaf = dynamic_cast<node::NodeLeafInterface const*>(leaf->pParentGet())) {
      auto const* const base = dynamic_cast<BaseNode const*>(leaf);
      path = (base != nullptr ? base->m_text : std::string("?")) + "/" + path;
    }
    return path;
  };
  std::vector<std::string> outcomes;
  for (bool const indexed : {true, false}) {
    TreeFixture fixture;
    std::unique_ptr<node::NodeRoot<node::NodeLeafInterface>> const root =
        indexed ? std::make_unique<IssueTreeRoot>()
                : std::make_unique<node::NodeRoot<node::NodeLeafInterface>>();
    fixture.owner.tree->rootNodeSet(root.get());
    fixture.owner.tree->buildFromRoot();
    std::string outcome;
    MessageNode* last = nullptr;
    for (Step const& step : steps) {
      if (!step.issue) {
        auto* const leaf = dynamic_cast<node::NodeLeafInterface*>(last);
        if (leaf != nullptr && leaf->pParentGet() != nullptr) {
          // The path is read while the parents can still be reached; then the control drops its
          // entry while the node is still in the model, and the model lets it go last.
          outcome += " -" + pathOf(last);
          fixture.owner.tree->deleteNode(*leaf);
          leaf->pParentGet()->boChildRemove(*leaf);
        }
        // The node has left the tree, so the pointer must not be used again.
        last = nullptr;
        continue;
      }
      auto const result = fixture.controller->getTreeBuilder(*root)->messageAddToTree(step.issue);
      outcome += std::string(result.boMessageNodeCreated ? " +" : " ") + pathOf(result.pMessageNode);
      last = result.pMessageNode;
    }
    outcome += " " + fixture.owner.headlessTree->structure();
    outcomes.push_back(outcome);
    fixture.owner.tree->deleteAllNodes();
    fixture.owner.tree->rootNodeSet(fixture.controller->filters().filterTree().get());
    fixture.owner.tree->buildFromRoot();
  }
  EXPECT_EQ(outcomes[0], outcomes[1]);
}

// A custom tree handler that only answers the group image.
class GroupImageHandler : public CustomTreeInterface {
 public:
  void vAttach(CustomListControlOwnerInterface&, std::shared_ptr<qor::ui::TreeControl> const&) override {}
  CustomTreeAddResult addTree(std::unique_ptr<node::NodeLeafInterface>&&, TreeControllerInterface&) override {
    return {};
  }
  node::NodeRoot<node::NodeLeafInterface>* getTree() override { return nullptr; }
  void deleteNode(Guid const&) override {}
  node::NodeRoot<node::NodeLeafInterface>* findNodeInCustomTree(node::NodeInterface const&) override {
    return nullptr;
  }
  void onContextMenu(node::NodeInterface const&, qor::ui::PopupMenu&) override {}
  void onContextMenuItemSelected(node::NodeInterface&, int) override {}
  void onNodeSelected(node::NodeInterface&) override {}
  void onNodeDeselected(node::NodeInterface&) override {}
  ListControlInterface* pListControl() override { return nullptr; }
  Guid groupNodeImageIdGet() override { return guidOf(77); }

 protected:
  std::unique_ptr<ListControlInterface> createDefaultListControl(
      CustomListControlOwnerInterface&, std::unique_ptr<ListControlContentInterface>) override {
    return nullptr;
  }
};

// Answers with the same handler for every action, so a group node can be recognised by the image
// guidOf(77).
class CustomTreeOwner : public RecordingTreeOwner {
 public:
  CustomTreeInterface& getCustomTreeHandlerForAction(Guid const&) override { return handler; }
  GroupImageHandler handler;
};

std::unique_ptr<node::NodeLeafInterface> customTree(std::string const& text, Guid const& action) {
  auto tree = std::make_unique<node::Node<CustomGroupNode>>(text, Guid{});
  // The action Guid decides under which group node the tree is filed.
  tree->m_actionGuid = action;
  return tree;
}

TEST(TreeBuilderTest, CustomTreesOfOneActionShareOneGroupNode) {
  CustomTreeOwner owner;
  node::NodeRoot<node::NodeLeafInterface> root;
  std::map<Guid, std::string> actionNames{{guidOf(1), "Clashes"}};
  // The builder gets plain pointers to the owner, the root and the names, so these are declared
  // before it and outlive it.
  TreeBuilder builder(&owner, &root, &actionNames, &owner.objects, nullptr, "Issues", Guid{}, nullptr);

  // A variable of exactly this pointer type is needed, because customTreeAdd() empties it when it
  // takes the tree over.
  std::unique_ptr<node::NodeLeafInterface> first = customTree("first", guidOf(1));
  CustomTreeAddResult const a = builder.customTreeAdd(first);
  std::unique_ptr<node::NodeLeafInterface> second = customTree("second", guidOf(1));
  CustomTreeAddResult const b = builder.customTreeAdd(second);

  EXPECT_EQ(first, nullptr);
  EXPECT_TRUE(a.addedAtRootLevel);
  // The first tree brought the group node to root level; the second found it by the action Guid,
  // so the root still has one child.
  EXPECT_FALSE(b.addedAtRootLevel);
  ASSERT_NE(a.parentNode, nullptr);
  EXPECT_EQ(a.parentNode, b.parentNode);
  EXPECT_EQ(root.iChildCountGet(), 1U);
  auto const& group = dynamic_cast<CustomGroupNode const&>(*root.pChildNodeFromInd(0));
  EXPECT_EQ(group.m_text, "Clashes");
  EXPECT_EQ(group.m_imageId, guidOf(77));
  EXPECT_EQ(group.m_actionGuid, guidOf(1));
  // addedNode is cast so that both sides are NodeInterface pointers and can be compared; the trees
  // stand in the order they were added.
  EXPECT_EQ(a.parentNode->pChildNodeFromInd(0), dynamic_cast<node::NodeInterface*>(a.addedNode));
  EXPECT_EQ(a.parentNode->pChildNodeFromInd(1), dynamic_cast<node::NodeInterface*>(b.addedNode));

  std::unique_ptr<node::NodeLeafInterface> unnamed = customTree("third", guidOf(2));
  (void)builder.customTreeAdd(unnamed);
  // The ASSERT has to come first: operator[] on the next line would itself insert an empty string
  // and so pass for a missing entry.
  ASSERT_TRUE(actionNames.contains(guidOf(2)));
  EXPECT_EQ(actionNames[guidOf(2)], "");
}

// A root of another node type is refused with one report and an empty result, and ownership does
// not move, so the caller still holds the tree.
TEST(TreeBuilderTest, CustomTreeRootMustBeACustomNode) {
  qor::test::CapturingAssertSink asserts;
  CustomTreeOwner owner;
  node::NodeRoot<node::NodeLeafInterface> root;
  std::map<Guid, std::string> actionNames;
  TreeBuilder builder(&owner, &root, &actionNames, &owner.objects, nullptr, "Issues", Guid{}, nullptr);
  std::unique_ptr<node::NodeLeafInterface> tree =
      std::make_unique<node::Node<InternalNode>>("x", Guid{}, Guid{}, InternalNodeType::Group);
  CustomTreeAddResult const result = builder.customTreeAdd(tree);
  EXPECT_NE(tree, nullptr) << "the tree stays with the caller";
  EXPECT_EQ(result.parentNode, nullptr);
  EXPECT_THAT(asserts.messages(), ElementsAre("Root node in a custom tree must be a CustomBaseNode."));
}

}  // namespace
}  // namespace qor::log::issue::ui::test
