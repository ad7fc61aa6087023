/*
 * Checks that BaseNodeCast gives the same pointer as dynamic_cast, null included, for 300 nodes of
 * six kinds in mixed order. One cast object serves all of them, so whatever it may keep from one
 * node must not spoil the answer for a node of another type.
 */
#include "QorIssueUi/UI/Log/Issue/Tree/BaseNodeCast.h"

#include "Qor/TestSupport/IssueFactory.h"
#include "QorIssueUi/Core/Node/Node.h"
#include "QorIssueUi/UI/Log/Issue/CustomGroupNode.h"
#include "QorIssueUi/UI/Log/Issue/InternalNode.h"
#include "QorIssueUi/UI/Log/Issue/MessageNode.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace qor::log::issue::ui::test {
namespace {

using qor::test::categoryOf;

// Not an issue-tree node.
struct Foreign {
  bool operator==(Foreign const& /*other*/) const { return true; }
};

// A payload whose BaseNode part is not its first base, so the part lies at another offset.
struct Padding {
  virtual ~Padding() = default;
  // Takes up space ahead of the CustomGroupNode part, so a cast that skipped the pointer
  // adjustment would return a wrong address.
  long long padding[3] = {};
};
struct PaddedNode : Padding, CustomGroupNode {
  PaddedNode() : CustomGroupNode("padded", Guid{}) {}
  bool operator==(PaddedNode const& /*other*/) const { return true; }
  // Builds a default node instead of copying this one; that is enough because each PaddedNode has
  // the same fixed contents.
  [[nodiscard]] std::unique_ptr<node::NodeRoot<node::NodeLeafInterface>> clone() const override {
    return std::make_unique<node::Node<PaddedNode>>();
  }
};

// A node class derived from a node, as another module may write one.
struct DerivedMessageNode : node::Node<MessageNode> {
  // Its dynamic type is not node::Node<MessageNode>, although it has the same BaseNode part, so a
  // check for the exact node type alone would miss it.
  DerivedMessageNode()
      : node::Node<MessageNode>(categoryOf(Category::Type::Warning, 1, 2, 3, 4), "derived", Guid{}) {}
  long long extra = 0;
};

TEST(BaseNodeCastTest, AnswersWhatDynamicCastAnswersForNodesOfEveryKindInAnyOrder) {
  std::vector<std::unique_ptr<node::NodeInterface>> nodes;
  // The fixed seed gives the same sequence of kinds in every run, so a failure can be repeated.
  std::mt19937 random(5);
  for (int i = 0; i < 300; ++i) {
    switch (random() % 6) {
      case 0:
        nodes.push_back(std::make_unique<node::Node<InternalNode>>("internal", Guid{}, Guid{},
                                                                   InternalNodeType::SystemInstance));
        break;
      case 1:
        nodes.push_back(std::make_unique<node::Node<MessageNode>>(
            categoryOf(Category::Type::Error, 1, 2, 3, 4), "message", Guid{}));
        break;
      case 2:
        nodes.push_back(std::make_unique<node::Node<CustomGroupNode>>("custom", Guid{}));
        break;
      case 3:
        nodes.push_back(std::make_unique<node::Node<Foreign>>());
        break;
      case 4:
        nodes.push_back(std::make_unique<node::Node<PaddedNode>>());
        break;
      default:
        nodes.push_back(std::make_unique<DerivedMessageNode>());
        break;
    }
  }
  BaseNodeCast const cast;
  // In the first round kinds turn up for the first time; in the second the cast has already met
  // every node.
  for (int round = 0; round < 2; ++round) {
    for (auto const& node : nodes) {
      // Compares addresses, so finding the BaseNode part at a wrong offset fails just like a wrong
      // null.
      EXPECT_EQ(cast(*node), dynamic_cast<BaseNode const*>(node.get()));
    }
  }
}

}  // namespace
}  // namespace qor::log::issue::ui::test
