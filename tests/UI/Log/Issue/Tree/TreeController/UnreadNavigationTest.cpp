#include "QorIssueUi/Core/Node/Node.h"
#include "QorIssueUi/UI/Log/Issue/InternalNode.h"
#include "TreeFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

namespace qor::log::issue::ui::test {
namespace {

using qor::test::guidOf;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using Type = Category::Type;

// A node of another module's making that is not an issue-tree node.
struct Foreign {
  bool operator==(Foreign const& /*other*/) const { return true; }
};

bool contains(std::string const& words, std::string const& word) {
  std::istringstream in(words);
  for (std::string each; in >> each;) {
    if (each == word) {
      return true;
    }
  }
  return false;
}

// root[A[A1 A2 A3] B[B1 B2] C], built by hand: A, B and C are system instances 1 to 3, their
// children actions 11 to 13 and 21 to 22. Each leaf (and C) has one issue in the store, unread
// when its name is in `unread`; the parents count their children's issues.
struct NavigationTree : TreeFixture {
  explicit NavigationTree(std::string const& unread, bool foreignBetweenAAndB = false) {
    stopFeedingFilterTree();
    auto& root = *controller->filters().filterTree();
    auto const systemInstance = [&](char const* text, std::uint32_t key) {
      return root.addChild<node::Node<InternalNode>>(std::make_unique<node::Node<InternalNode>>(
          text, Guid{}, guidOf(key), InternalNodeType::SystemInstance));
    };
    auto const action = [&](node::Node<InternalNode>& parent, std::string const& text, std::uint32_t si,
                            std::uint32_t key) {
      parent.addChild(
          std::make_unique<node::Node<InternalNode>>(text, Guid{}, guidOf(key), InternalNodeType::Action));
      add(Type::Error, si, key, key, {1}, !contains(unread, text));
    };
    auto* const a = systemInstance("A", 1);
    action(*a, "A1", 1, 11);
    action(*a, "A2", 1, 12);
    action(*a, "A3", 1, 13);
    if (foreignBetweenAAndB) {
      root.addChild(std::make_unique<node::Node<Foreign>>());
    }
    auto* const b = systemInstance("B", 2);
    action(*b, "B1", 2, 21);
    action(*b, "B2", 2, 22);
    systemInstance("C", 3);
    add(Type::Error, 3, 0, 30, {1}, !contains(unread, "C"));
    owner.tree->buildFromRoot();
  }

  [[nodiscard]] std::string selectedText() const {
    auto const* const selected = dynamic_cast<BaseNode const*>(owner.tree->selectedNode());
    return selected != nullptr ? selected->m_text : std::string("(none)");
  }
};

TEST(UnreadNavigationTest, MovesAmongSiblingsAndUpwardsAndWrapsOnlyAtRootLevel) {
  struct Case {
    char const* start;  // empty: nothing selected
    bool next;
    char const* unread;
    bool found;
    char const* selectedAfter;
  };
  std::vector<Case> const cases = {
      {"A2", true, "A3", true, "A3"},
      // A2 is not the last child: the search stays among A's children and does not climb.
      {"A2", true, "B1", false, "A2"},
      {"A3", true, "B1", true, "B"},
      // The climb reaches the root level behind A, so there is no wrap back to A.
      {"A3", true, "A1", false, "A3"},
      {"B2", true, "C", true, "C"},
      {"C", true, "A2", true, "A"},
      // The wrapped scan comes back to the start.
      {"C", true, "C", true, "C"},
      {"C", false, "B2", true, "B"},
      {"A", false, "B1 C", true, "C"},
      {"A", false, "B2", true, "B"},
      {"A", false, "A1", true, "A"},
      {"B1", false, "A3", true, "A"},
      // Climbing leaves B's own later children behind.
      {"B1", false, "B2", false, "B1"},
      // Nothing selected: the first node is selected and the search starts there.
      {"", true, "B1", true, "B"},
      {"", true, "", false, "A"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(std::string(c.start) + (c.next ? " next" : " previous") + ", unread: " + c.unread);
    NavigationTree f(c.unread);
    if (*c.start != '\0') {
      ASSERT_TRUE(f.owner.headlessTree->click(*f.nodeByText(c.start)));
    }

    EXPECT_EQ(f.controller->selectNextOrPreviousNodeContainingUnreadItems(c.next), c.found);

    EXPECT_EQ(f.selectedText(), c.selectedAfter);
    EXPECT_THAT(f.asserts.messages(), IsEmpty());
  }
}

TEST(UnreadNavigationTest, TheOwnerSeesEachChangedSelectionOnceAlsoFromASilentToolkit) {
  struct Case {
    char const* start;  // empty: nothing selected
    char const* unread;
    std::vector<std::string> owner;
  };
  std::vector<Case> const cases = {
      {"A3", "B1", {"deselected(A3)", "selected(B)"}},
      {"", "B1", {"selected(A)", "deselected(A)", "selected(B)"}},
      {"", "", {"selected(A)"}},
      // Found again where it started: the selection does not change, the owner hears nothing.
      {"C", "C", {}},
  };
  for (bool const toolkitNotifies : {true, false}) {
    for (Case const& c : cases) {
      SCOPED_TRACE(std::string(toolkitNotifies ? "notifying" : "silent") + " toolkit, start " + c.start +
                   ", unread: " + c.unread);
      NavigationTree f(c.unread);
      if (*c.start != '\0') {
        ASSERT_TRUE(f.owner.headlessTree->click(*f.nodeByText(c.start)));
      }
      f.owner.headlessTree->raiseSelectedInsideSelectNode(toolkitNotifies);
      f.owner.log.clear();

      (void)f.controller->selectNextOrPreviousNodeContainingUnreadItems(true);

      EXPECT_EQ(f.owner.log.take(), c.owner);
    }
  }
}

TEST(UnreadNavigationTest, ForeignNodeIsReportedAndSkipped) {
  NavigationTree f("B1", /*foreignBetweenAAndB*/ true);
  ASSERT_TRUE(f.owner.headlessTree->click(*f.nodeByText("A")));

  EXPECT_TRUE(f.controller->selectNextOrPreviousNodeContainingUnreadItems(true));

  EXPECT_EQ(f.selectedText(), "B");
  EXPECT_THAT(f.asserts.messages(), ElementsAre("All nodes must inherit from BaseNode."));
  EXPECT_EQ(f.asserts.reports().front().function,
            "qor::log::issue::ui::TreeController::getNextOrPreviousNodeContainingUnreadItems");
}

TEST(UnreadNavigationTest, EmptyTreeFindsNothing) {
  TreeFixture f;
  for (bool const next : {true, false}) {
    EXPECT_FALSE(f.controller->selectNextOrPreviousNodeContainingUnreadItems(next));
  }
  EXPECT_EQ(f.owner.tree->selectedNode(), nullptr);
  EXPECT_THAT(f.owner.log.take(), IsEmpty());
}

}  // namespace
}  // namespace qor::log::issue::ui::test
