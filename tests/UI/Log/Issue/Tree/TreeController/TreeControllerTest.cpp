/*
 * Exercises a tree controller that sits between an issue store, a filter tree of nodes and a
 * headless tree control. Issues put into or taken out of the store change the filter tree, the
 * control mirrors it and asks the controller for each node's text, boldness, colour and image, and
 * selections travel on to an owner. The tests read results from four places: the rendered control,
 * the recorded control calls, the owner's log and the collected assertion messages. Reading the
 * calls or the log with a take function also empties it, so an expectation covers just what
 * happened since the last take or clear. Two tests use random input and compare the controller
 * with a simpler, slower calculation of the same answer.
 */
#include "Qor/TestSupport/IssueFactory.h"
#include "QorIssueUi/Application/Log/Issue/IssueReportItem.h"
#include "QorIssueUi/Core/Node/Node.h"
#include "QorIssueUi/UI/Log/Issue/CustomGroupNode.h"
#include "QorIssueUi/UI/Log/Issue/InternalNode.h"
#include "QorIssueUi/UI/Log/Issue/MessageNode.h"
#include "TreeFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <sstream>

namespace qor::log::issue::ui::test {
namespace {

using qor::test::categoryOf;
using qor::test::guidOf;
using qor::test::issueOf;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using Type = Category::Type;
using ReportItems = std::vector<std::unique_ptr<ReportItemInterface>>;

// A node of another module's making that is not an issue-tree node.
struct Foreign {
  // Foreign holds no data, so two of them have nothing to differ in.
  bool operator==(Foreign const& /*other*/) const { return true; }
};

// What the control shows, one entry per item: "  *si1 [2]*" (see HeadlessTreeControl::render).
std::vector<std::string> renderedLines(TreeFixture& f) {
  std::vector<std::string> lines;
  std::istringstream in(f.owner.headlessTree->render());
  // std::getline drops the line break, so a final one in the rendering does not add an empty entry
  // to the result.
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

// The colour the control paints the node of `text` in, "#RRGGBBAA", or "default".
std::string colourOf(TreeFixture& f, std::string const& text) {
  // The node is looked up by its bare text, without the unread count: "si1" finds the node shown
  // as "si1 [2]". The result is dereferenced unchecked, so `text` must name an existing node.
  std::optional<qor::attr::Colour> const colour = f.owner.tree->nodeColourGet(*f.nodeByText(text));
  if (!colour) {
    return "default";
  }
  char buffer[16];
  // Eight padded hex digits keep leading zeros, so the string always has the same width:
  // 0x3333FFFF becomes "#3333FFFF". With the terminator that is 10 characters, which fits the
  // buffer of 16.
  std::snprintf(buffer, sizeof buffer, "#%08X", static_cast<unsigned>(colour->value));
  return buffer;
}

// The colours come back in the order of `texts`, so a test can match them position by position.
std::vector<std::string> coloursOf(TreeFixture& f, std::vector<std::string> const& texts) {
  std::vector<std::string> colours;
  for (std::string const& text : texts) {
    colours.push_back(colourOf(f, text));
  }
  return colours;
}

Guid guidOfNode(TreeFixture const& f, std::string const& text) {
  return f.baseNodeByText(text)->m_guid;
}

// Two error messages side by side: root[Issues[si1[action2[msg3 msg4]]]].
struct TwoMessages : TreeFixture {
  // Leaves the fixture with two unread errors and no recorded control calls, so a test sees only
  // the calls it causes itself. Nothing is selected yet.
  TwoMessages() {
    // The three numbers choose the system instance, the action and the message, which gives the
    // path si1, action2, msg3. The next issue differs only in the last number and so shares both
    // ancestors.
    msg3 = add(Type::Error, 1, 2, 3);
    msg4 = add(Type::Error, 1, 2, 4);
    takeTreeCalls();
  }
  // A failed ASSERT_TRUE leaves only this helper; the calling test is marked as failed but carries
  // on with its next statement.
  void click(std::string const& text) { ASSERT_TRUE(owner.headlessTree->click(*nodeByText(text))); }
  // The cast gives null both when nothing is selected and when the selected node is not a
  // BaseNode, so "(none)" stands for either case.
  [[nodiscard]] std::string selectedText() const {
    auto const* const selected = dynamic_cast<BaseNode const*>(owner.tree->selectedNode());
    return selected != nullptr ? selected->m_text : std::string("(none)");
  }

  // The issues are kept so that tests can hand the very same instances back to the store, to mark
  // them read or remove them.
  std::shared_ptr<IssueInstance> msg3;
  std::shared_ptr<IssueInstance> msg4;
};

TEST(TreeControllerTest, NodeTextAndBoldShowTheUnreadIssuesOfTheActiveTypes) {
  struct Case {
    char const* name;
    std::function<void(TreeFixture&)> setUp;
    std::vector<std::string> lines;
  };
  std::vector<Case> const cases = {
      {"nothing unread: bare text, not bold",
       [](TreeFixture& f) { f.add(Type::Error, 1, 2, 3, {1}, true); },
       {"  Issues", "    si1", "      action2", "        msg3"}},
      {"one unread issue",
       [](TreeFixture& f) { f.add(Type::Error, 1, 2, 3); },
       {"  *Issues [1]*", "    *si1 [1]*", "      *action2 [1]*", "        *msg3 [1]*"}},
      {"an issue counts once, however many objects it names",
       [](TreeFixture& f) {
         // One issue with three objects still adds 1 to each level, in contrast to two issues of
         // the same category, which add 2.
         f.add(Type::Error, 1, 2, 3, {1, 2, 3});
       },
       {"  *Issues [1]*", "    *si1 [1]*", "      *action2 [1]*", "        *msg3 [1]*"}},
      {"ancestors add up their messages",
       [](TreeFixture& f) {
         f.add(Type::Error, 1, 2, 3);
         f.add(Type::Warning, 1, 2, 4);
         // Same category as the issue before but another object, so it is a second issue on the
         // same node. msg4 shows 2, and with msg3's 1 the ancestors show 3.
         f.add(Type::Warning, 1, 2, 4, {2});
         // Already read, so its branch action5 and msg6 appears without counts and adds nothing to
         // si1 or Issues.
         f.add(Type::Message, 1, 5, 6, {1}, true);
       },
       {"  *Issues [3]*", "    *si1 [3]*", "      *action2 [3]*", "        *msg3 [1]*", "        *msg4 [2]*",
        "      action5", "        msg6"}},
      {"issues of a switched-off type are not counted",
       [](TreeFixture& f) {
         f.add(Type::Error, 1, 2, 3);
         f.add(Type::Warning, 1, 2, 4);
         f.add(Type::Message, 1, 5, 6, {1}, true);
         // Switching the type off after the issues have arrived removes msg4 from the tree and
         // lowers the ancestors from 2 to 1, so a count worked out earlier must not survive the
         // switch.
         f.controller->filters().vDeactivate(FilterType::Warning);
       },
       {"  *Issues [1]*", "    *si1 [1]*", "      *action2 [1]*", "        *msg3 [1]*", "      action5",
        "        msg6"}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    // A new fixture for each case keeps issues and switched-off types from leaking into the next
    // one.
    TreeFixture f;
    c.setUp(f);
    EXPECT_EQ(renderedLines(f), c.lines);
  }
}

TEST(TreeControllerTest, UnreadCountFollowsTheStore) {
  TwoMessages f;
  EXPECT_EQ(f.owner.tree->nodeTextGet(*f.nodeByText("si1")), "si1 [2]");
  // Only msg3 becomes read: si1 falls from 2 to 1, while msg3 itself drops to 0 and loses both its
  // bracketed count and its boldness.
  f.store->readStateSet({f.msg3}, true);
  EXPECT_EQ(f.owner.tree->nodeTextGet(*f.nodeByText("si1")), "si1 [1]");
  EXPECT_EQ(f.owner.tree->nodeTextGet(*f.nodeByText("msg3")), "msg3");
  EXPECT_FALSE(f.owner.tree->nodeBoldGet(*f.nodeByText("msg3")));
  // The nodes stay in the tree when the owner's store reference goes; only the count disappears,
  // although msg4 was still unread.
  f.owner.storageReference.reset();
  EXPECT_EQ(f.owner.tree->nodeTextGet(*f.nodeByText("si1")), "si1");
}

// Every node of the filter tree below `parent` that is a BaseNode.
void collectBaseNodes(node::NodeParentInterface const& parent, std::vector<BaseNode const*>& nodes) {
  // The two casts are independent: a child that is no BaseNode is left out of the list, but its
  // own children are still visited. The starting `parent` is never added.
  for (node::NodeInterface* const child : parent.childNodesGet()) {
    if (auto const* const base = dynamic_cast<BaseNode const*>(child)) {
      nodes.push_back(base);
    }
    if (auto const* const childParent = dynamic_cast<node::NodeParentInterface const*>(child)) {
      collectBaseNodes(*childParent, nodes);
    }
  }
}

// The counts the nodes keep between queries against the store's answers, after random adds,
// removals, read-state changes, type switches and remove-alls; every node is painted (text and
// boldness) after each step, so a kept count that a change failed to invalidate is caught.
TEST(TreeControllerTest, KeptUnreadCountsEqualTheStoresAnswersThroughRandomChanges) {
  // The fixed seed lets a failing step be reproduced by running the test again.
  std::mt19937 random(23);
  auto const pick = [&](std::uint32_t n) { return static_cast<std::uint32_t>(random() % n); };
  TreeFixture f;
  std::vector<std::shared_ptr<IssueInstance>> issues;
  FilterType const switches[] = {FilterType::Error, FilterType::Warning, FilterType::Message};
  for (int step = 0; step < 400; ++step) {
    std::uint32_t const what = pick(100);
    // The draw from 0 to 99 weights the actions: 45 in 100 add, 15 remove one issue, 25 flip a
    // read state, 13 switch a type and 2 remove everything. An empty list forces an add, because
    // the removing and flipping branches would otherwise call pick(0), a division by zero.
    if (what < 45 || issues.empty()) {
      Type const type = static_cast<Type>(pick(3));
      // The keys allow 3 * 3 * 4 = 36 combinations of system instance, action and message, so over
      // 400 steps many issues share nodes and counts above 1 occur. About a third arrive already
      // read.
      issues.push_back(f.add(type, 1 + pick(3), pick(3), 1 + pick(4), {1 + pick(5)}, pick(3) == 0));
    } else if (what < 60) {
      std::size_t const at = pick(static_cast<std::uint32_t>(issues.size()));
      f.store->issuesRemove({issues[at]});
      // `issues` must mirror the store's content, because later steps pick from it the issues to
      // remove or flip.
      issues.erase(issues.begin() + static_cast<std::ptrdiff_t>(at));
    } else if (what < 85) {
      std::shared_ptr<IssueInstance> const& issue = issues[pick(static_cast<std::uint32_t>(issues.size()))];
      f.store->readStateSet({issue}, !issue->read);
    } else if (what < 98) {
      FilterType const type = switches[pick(3)];
      if (f.controller->filters().boIsActive(type)) {
        f.controller->filters().vDeactivate(type);
      } else {
        f.controller->filters().vActivate(type);
      }
    } else {
      f.store->removeAll();
      issues.clear();
    }
    // Collected afresh after each step, since a step can delete nodes and leave pointers from the
    // previous round dangling.
    std::vector<BaseNode const*> nodes;
    collectBaseNodes(*f.controller->filters().filterTree(), nodes);
    for (BaseNode const* const node : nodes) {
      // BaseNode is not itself the interface the control takes, so this casts across to the other
      // base of the same object. The reference form throws std::bad_cast if a node lacks it.
      auto const& tree = dynamic_cast<node::NodeInterface const&>(*node);
      // The count asked directly of the store is the yardstick; unreadCountOfNode on the next line
      // may answer from a kept value. Boldness and text are then checked against the same number,
      // where 0 means plain text without brackets.
      std::uint64_t const expected = f.controller->unreadCountOfNodeFromStore(*node);
      ASSERT_EQ(f.controller->unreadCountOfNode(*node), expected) << "step " << step << ", " << node->m_text;
      EXPECT_EQ(f.owner.tree->nodeBoldGet(tree), expected != 0);
      EXPECT_EQ(f.owner.tree->nodeTextGet(tree),
                expected == 0 ? node->m_text : node->m_text + " [" + std::to_string(expected) + "]");
    }
  }
  // A store that is gone counts nothing, also for counts kept a moment ago.
  std::vector<BaseNode const*> nodes;
  collectBaseNodes(*f.controller->filters().filterTree(), nodes);
  f.owner.storageReference.reset();
  for (BaseNode const* const node : nodes) {
    EXPECT_EQ(f.controller->unreadCountOfNode(*node), 0U);
  }
}

TEST(TreeControllerTest, ForeignNodeIsReportedShownBoldAndWithoutTextOrImage) {
  TwoMessages f;
  auto& root = *f.controller->filters().filterTree();
  // Added by hand to the filter tree and then to the control, so that the control can be asked
  // about a node the controller cannot treat as a BaseNode.
  auto* const foreign = root.addChild<node::Node<Foreign>>(std::make_unique<node::Node<Foreign>>());
  f.owner.tree->addNode(root, *foreign);

  EXPECT_EQ(f.owner.tree->nodeTextGet(*foreign), "");
  // Checked between the text and the boldness query to show that asking for the text reports
  // nothing and that the one message comes from asking for boldness.
  EXPECT_THAT(f.asserts.messages(), IsEmpty());
  EXPECT_TRUE(f.owner.tree->nodeBoldGet(*foreign));
  EXPECT_THAT(f.asserts.messages(), ElementsAre("All nodes must derive from BaseNode."));
  EXPECT_EQ(f.asserts.reports().front().function,
            "qor::log::issue::ui::TreeController::onTreeControlNodeBold");
  EXPECT_EQ(f.asserts.reports().front().source, "UI/Log/Issue/Tree/TreeController/TreeController");
  EXPECT_EQ(f.owner.tree->nodeImageGet(*foreign), Guid{});
  EXPECT_EQ(f.owner.tree->nodeImageGet(*f.nodeByText("msg3")), guidOf(201));
  EXPECT_EQ(f.owner.tree->nodeImageGet(*f.nodeByText("Issues")), guidOf(100));
}

TEST(TreeControllerTest, NodesRelatedToReportItemsAreHighlightedUntilTheNextDeselection) {
  TwoMessages f;
  // A selection must exist beforehand, because it is the later deselection of msg4 that ends the
  // highlight.
  f.click("msg4");
  f.takeTreeCalls();
  ReportItems items;
  items.push_back(std::make_unique<IssueReportItem>(f.msg3));

  // Only the related message node is coloured, not its ancestors. Its path is built before the
  // single repaint.
  f.controller->updateTreeControlRelationsAccordingToReportItems(items);

  EXPECT_THAT(coloursOf(f, {"Issues", "si1", "action2", "msg3", "msg4"}),
              ElementsAre("default", "default", "default", "#3333FFFF", "default"));
  EXPECT_THAT(f.takeTreeCalls(), ElementsAre("buildNodePath(msg3)", "invalidate(false,true)"));

  // Selecting msg3 first deselects msg4, which clears the highlight, even on msg3, the node just
  // clicked. The repaint carries other arguments than the one that followed the highlighting.
  f.click("msg3");

  EXPECT_THAT(coloursOf(f, {"msg3", "msg4"}), ElementsAre("default", "default"));
  EXPECT_THAT(f.takeTreeCalls(), ElementsAre("invalidate(false,false)"));
  EXPECT_THAT(f.owner.log.take(), ElementsAre("selected(msg4)", "deselected(msg4)", "selected(msg3)"));

  f.click("msg4");  // nothing highlighted any more: no repaint
  EXPECT_THAT(f.takeTreeCalls(), IsEmpty());
}

TEST(TreeControllerTest, EmptyReportItemListClearsTheHighlightAndStillRepaints) {
  TwoMessages f;
  ReportItems items;
  items.push_back(std::make_unique<IssueReportItem>(f.msg4));
  f.controller->updateTreeControlRelationsAccordingToReportItems(items);
  ASSERT_EQ(colourOf(f, "msg4"), "#3333FFFF");
  f.takeTreeCalls();

  // With no items there is no path to build, so the repaint is the only call. It is still needed
  // to remove the old colour from the screen.
  f.controller->updateTreeControlRelationsAccordingToReportItems({});

  EXPECT_EQ(colourOf(f, "msg4"), "default");
  EXPECT_THAT(f.takeTreeCalls(), ElementsAre("invalidate(false,true)"));
}

// A report item of another kind than an issue: never related to a node.
class OtherReportItem final : public ReportItemInterface {
 public:
  // The overrides all answer with nothing; what matters to the test is that this type cannot be
  // cast to IssueReportItem.
  std::vector<ObjectIdentifier> getAssociatedObjects() const override { return {}; }
  std::optional<std::string> getProfessionDescription(ObjectIdentifier const& /*object*/) const override {
    return std::nullopt;
  }
  std::optional<std::string> getModelName() const override { return std::nullopt; }
  std::optional<Guid> getSystemTypeGuid() const override { return std::nullopt; }
  std::optional<Guid> getSystemInstanceGuid() const override { return std::nullopt; }
  std::optional<datetime::DateTime> getTimeStamp() const override { return std::nullopt; }
};

// A filter tree of random shape built by hand, nodes named "n0", "n1", ... in depth-first order.
// Keys come from small pools, so the same key turns up at several depths; any kind of node may
// sit below any other (actions below actions, message nodes straight below a system instance or
// the root, below a foreign node or a custom group), and message nodes may name other Guids in
// their category than their ancestors do, or have no category at all.
struct RandomRelationTree : TreeFixture {
  // The tree is filled before the control is built from it, and the recorded calls and reports are
  // dropped last, so the caller starts with empty logs. The generator is taken by reference, so
  // the caller goes on drawing from the same sequence.
  explicit RandomRelationTree(std::mt19937& random) {
    stopFeedingFilterTree();
    addChildren(*controller->filters().filterTree(), random, 0);
    owner.tree->buildFromRoot();
    takeTreeCalls();
    asserts.clear();  // painting the foreign nodes reports them
  }

  // `pool` must not be empty: the upper bound is inclusive, and size() - 1 would wrap around for
  // an empty one.
  static std::uint32_t pick(std::mt19937& random, std::vector<std::uint32_t> const& pool) {
    return pool[std::uniform_int_distribution<std::size_t>(0, pool.size() - 1)(random)];
  }
  static std::shared_ptr<Category const> randomCategory(std::mt19937& random) {
    // Key 1 is in both the system instance pool and the action pool, so the same Guid can stand
    // for either. A walk that compared Guids without regard to the kind of node would give wrong
    // relations.
    return categoryOf(Type::Error, pick(random, {1, 2, 3}), pick(random, {1, 4, 5}), pick(random, {6, 7, 8}));
  }

  void addChildren(node::NodeRoot<node::NodeLeafInterface>& parent, std::mt19937& random, int depth) {
    // Nodes exist at depths 0 to 4. With at most three children each, a tree has no more than 3 +
    // 9 + 27 + 81 + 243 = 363 nodes.
    if (depth == 5) {
      return;
    }
    // The root gets at least one child so that no tree is empty; deeper nodes may have none.
    std::size_t const children = std::uniform_int_distribution<std::size_t>(depth == 0 ? 1 : 0, 3)(random);
    for (std::size_t i = 0; i < children; ++i) {
      // Taken before the node is added, so the number equals its index in `nodes`. A foreign node
      // uses up a number but carries no text, which leaves a gap in the visible names.
      std::string const text = "n" + std::to_string(nodes.size());
      std::unique_ptr<node::NodeRoot<node::NodeLeafInterface>> child;
      // Out of ten draws, two each give a system instance, an action and a message with a
      // category; one each gives a group, a message without a category, a foreign node and a
      // custom group.
      switch (std::uniform_int_distribution<int>(0, 9)(random)) {
        case 0:
          child = std::make_unique<node::Node<InternalNode>>(text, Guid{}, Guid{}, InternalNodeType::Group);
          break;
        case 1:
        case 2:
          child = std::make_unique<node::Node<InternalNode>>(text, Guid{}, guidOf(pick(random, {1, 2, 3})),
                                                             InternalNodeType::SystemInstance);
          break;
        case 3:
        case 4:
          child = std::make_unique<node::Node<InternalNode>>(text, Guid{}, guidOf(pick(random, {1, 4, 5})),
                                                             InternalNodeType::Action);
          break;
        case 5:
          child = std::make_unique<node::Node<MessageNode>>(std::shared_ptr<Category const>{}, text, Guid{});
          break;
        case 6:
          child = std::make_unique<node::Node<Foreign>>();
          break;
        case 7:
          child = std::make_unique<node::Node<CustomGroupNode>>(text, Guid{});
          break;
        default:
          child = std::make_unique<node::Node<MessageNode>>(randomCategory(random), text, Guid{});
          break;
      }
      auto* const added = parent.addChild(std::move(child));
      // Recorded before descending into the children, which gives the parent-first order that the
      // expected calls rely on.
      nodes.push_back(dynamic_cast<node::NodeInterface*>(added));
      if (auto* const addedParent = dynamic_cast<node::NodeRoot<node::NodeLeafInterface>*>(added)) {
        addChildren(*addedParent, random, depth + 1);
      }
    }
  }

  // Non-owning pointers: the filter tree owns the nodes, so the entries are valid only as long as
  // those nodes stay in it.
  std::vector<node::NodeInterface*> nodes;  // depth first, parents before children
};

TEST(TreeControllerTest, RelationsFromOneWalkEqualEveryNodesCriteriaTestedAgainstEveryItem) {
  for (std::uint32_t seed = 0; seed < 300; ++seed) {
    // The seed alone determines the tree and the items, so the number in a failure message is
    // enough to repeat that case.
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    RandomRelationTree f(random);
    ReportItems items;
    std::size_t const count = std::uniform_int_distribution<std::size_t>(1, 6)(random);
    for (std::size_t i = 0; i < count; ++i) {
      // One item in six is of another kind, one in six is an issue without a category, and the
      // rest have a random category. The first two kinds must never relate to a node.
      switch (std::uniform_int_distribution<int>(0, 5)(random)) {
        case 0:
          items.push_back(std::make_unique<OtherReportItem>());
          break;
        case 1: {
          auto issue = issueOf(RandomRelationTree::randomCategory(random), {1});
          // The category is removed only after the issue has been built, as issueOf is given one
          // to build from.
          issue->category.reset();
          items.push_back(std::make_unique<IssueReportItem>(issue));
          break;
        }
        default:
          items.push_back(
              std::make_unique<IssueReportItem>(issueOf(RandomRelationTree::randomCategory(random), {1})));
          break;
      }
    }

    // The literal rule: a message node relates when its criteria, climbed to the root, are not
    // empty and match the category of an issue report item.
    std::vector<std::string> expected;
    for (node::NodeInterface* const node : f.nodes) {
      auto const* const message = dynamic_cast<MessageNode const*>(node);
      if (message == nullptr) {
        continue;
      }
      IssueCollectCriteria criteria;
      message->updateCriteria(criteria);
      bool const related =
          !criteria.isEmpty() && std::any_of(items.begin(), items.end(), [&](auto const& item) {
            auto const* const issueItem = dynamic_cast<IssueReportItem const*>(item.get());
            return issueItem != nullptr && issueItem->issue()->category &&
                   criteria.matches(*issueItem->issue()->category);
          });
      if (related) {
        expected.push_back("buildNodePath(" + message->m_text + ")");
      }
    }
    // Exactly one repaint ends the list, also when no node is related. As the calls are compared
    // as a sequence, the walk must build its paths in the depth-first order of `nodes`.
    expected.emplace_back("invalidate(false,true)");

    f.controller->updateTreeControlRelationsAccordingToReportItems(items);

    EXPECT_EQ(f.takeTreeCalls(), expected);
    for (node::NodeInterface* const node : f.nodes) {
      auto const* const base = dynamic_cast<BaseNode const*>(node);
      bool const highlighted = f.owner.tree->nodeColourGet(*node).has_value();
      // A foreign node has no text to look up and is therefore expected to be uncoloured. For the
      // others, a colour must be present exactly when a path was built.
      bool const listed =
          base != nullptr && std::find(expected.begin(), expected.end(),
                                       "buildNodePath(" + base->m_text + ")") != expected.end();
      EXPECT_EQ(highlighted, listed) << (base != nullptr ? base->m_text : "a foreign node");
    }
    // The constructor cleared the reports, so this shows that neither the walk nor the colour
    // queries complain about foreign nodes.
    EXPECT_THAT(f.asserts.messages(), IsEmpty());
  }
}

TEST(TreeControllerTest, SelectNodeInFilterTreeReachesTheOwnerExactlyOnce) {
  struct Case {
    char const* name;
    // Whether the control raises its own selected event from inside selectNode. The expected owner
    // log is the same either way, so the owner must hear neither twice nor not at all.
    bool toolkitNotifies;
    char const* selectedBefore;  // empty: none
    char const* target;
    std::vector<std::string> owner;
  };
  std::vector<Case> const cases = {
      {"another node", true, "msg3", "msg4", {"deselected(msg3)", "selected(msg4)"}},
      {"the selected node again", true, "msg3", "msg3", {"deselected(msg3)", "selected(msg3)"}},
      {"another node, silent toolkit", false, "msg3", "msg4", {"deselected(msg3)", "selected(msg4)"}},
      {"the selected node again, silent toolkit",
       false,
       "msg3",
       "msg3",
       {"deselected(msg3)", "selected(msg3)"}},
      {"nothing selected before, silent toolkit", false, "", "si1", {"selected(si1)"}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    TwoMessages f;
    if (*c.selectedBefore != '\0') {
      f.click(c.selectedBefore);
    }
    // Set after the preparing click, and followed by clearing the log, so only the programmatic
    // selection is measured.
    f.owner.headlessTree->raiseSelectedInsideSelectNode(c.toolkitNotifies);
    f.owner.log.clear();

    EXPECT_TRUE(f.controller->selectNodeInFilterTree(guidOfNode(f, c.target)));

    // Selecting the node that is already selected still delivers a full pair, deselected(msg3) and
    // then selected(msg3).
    EXPECT_EQ(f.owner.log.take(), c.owner);
    EXPECT_EQ(f.selectedText(), c.target);
  }
}

TEST(TreeControllerTest, SelectNodeInFilterTreeWithAnUnknownGuidChangesNothing) {
  TwoMessages f;
  f.click("msg3");
  f.owner.log.clear();

  EXPECT_FALSE(f.controller->selectNodeInFilterTree(guidOf(999)));

  EXPECT_THAT(f.owner.log.take(), IsEmpty());
  // The failed search must not even touch the control, so the old selection stays in place without
  // a new notification.
  EXPECT_THAT(f.takeTreeCalls(), IsEmpty());
  EXPECT_EQ(f.selectedText(), "msg3");
}

TEST(TreeControllerTest, DeletionBracketSwallowsTransientSelectionsAndDeliversTheSurvivingOne) {
  struct Case {
    char const* name;
    char const* selectedBefore;  // empty: none
    bool removeMsg3;
    bool removeMsg4;
    std::vector<std::string> owner;
    char const* selectedAfter;
  };
  std::vector<Case> const cases = {
      {"the selected node goes, its neighbour takes over",
       "msg3",
       true,
       false,
       {"bracketBefore()", "deleteNodeBefore()", "deselected(msg3)", "bracketAfter()", "selected(msg4)"},
       "msg4"},
      {"the selection survives unchanged and is delivered again",
       "msg4",
       true,
       false,
       {"bracketBefore()", "deleteNodeBefore()", "bracketAfter()", "selected(msg4)"},
       "msg4"},
      {"nothing selected before", "", true, false, {"bracketBefore()", "bracketAfter()"}, "(none)"},
      // The toolkit walks the selection up while the branch empties; only the deselections of
      // the nodes that really had it pass, and there is nothing left to deliver.
      {"nothing selected after",
       "msg3",
       true,
       true,
       {"bracketBefore()", "deleteNodeBefore()", "deselected(msg3)", "deselected(msg4)",
        "deselected(action2)", "deselected(si1)", "deselected(Issues)", "bracketAfter()"},
       "(none)"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    TwoMessages f;
    if (*c.selectedBefore != '\0') {
      f.click(c.selectedBefore);
    }
    f.owner.log.clear();
    std::vector<std::shared_ptr<IssueInstance>> removed;
    if (c.removeMsg3) {
      removed.push_back(f.msg3);
    }
    if (c.removeMsg4) {
      removed.push_back(f.msg4);
    }

    // All issues go in one call, so one bracket surrounds the whole removal. In the first case
    // msg3's deselection passes inside it, while selected(msg4) waits until bracketAfter(). With
    // nothing selected beforehand, deleteNodeBefore() is not sent at all.
    f.store->issuesRemove(removed);

    EXPECT_EQ(f.owner.log.take(), c.owner);
    EXPECT_EQ(f.selectedText(), c.selectedAfter);
    // Holding back notifications must not hold back the deletions: the control has to show the
    // same structure as the filter tree.
    EXPECT_EQ(f.owner.headlessTree->structure(), f.filterTreeText());
  }
}

TEST(TreeControllerTest, NestedBeforeCallsNotifyOnceAndAnUnmatchedAfterIsReported) {
  TwoMessages f;
  f.click("msg3");
  f.owner.log.clear();

  f.controller->onDeleteNodesFromFilterTreeBefore();
  // The calls do not count up: the second one sends no further deleteNodeBefore(), and a single
  // After closes the bracket.
  f.controller->onDeleteNodesFromFilterTreeBefore();
  f.click("msg4");  // a selection inside the bracket is held back
  f.controller->onDeleteNodesFromFilterTreeAfter();

  EXPECT_THAT(f.owner.log.take(), ElementsAre("deleteNodeBefore()", "deselected(msg3)", "selected(msg4)"));
  EXPECT_THAT(f.asserts.messages(), IsEmpty());

  // Without an open bracket the call is reported, yet it still delivers the current selection once
  // more.
  f.controller->onDeleteNodesFromFilterTreeAfter();

  EXPECT_THAT(f.asserts.messages(), ElementsAre("Need to call vOnDeleteNodesFromFilterTreeBefore() first"));
  EXPECT_THAT(f.owner.log.take(), ElementsAre("selected(msg4)"));
  f.click("msg3");  // the bracket is closed: selections reach the owner again
  EXPECT_THAT(f.owner.log.take(), ElementsAre("deselected(msg4)", "selected(msg3)"));
}

TEST(TreeControllerTest, CriteriaFromFilterAndSelectedNodeCombineTheNodeAndTheActiveTypes) {
  TwoMessages f;

  // Without a selected node the criteria are empty, even though types are active.
  EXPECT_TRUE(f.controller->criteriaFromFilterAndSelectedNode().isEmpty());

  f.controller->filters().vDeactivate(FilterType::Warning);
  // An action in the middle of the tree also brings in its ancestor's key: action2 gives action
  // Guid 2 and, from si1, system instance Guid 1. The message stays unset, so the criteria cover
  // both messages below it.
  f.click("action2");
  IssueCollectCriteria const criteria = f.controller->criteriaFromFilterAndSelectedNode();

  EXPECT_EQ(criteria.types, (std::set<Type>{Type::Error, Type::Message}));
  EXPECT_EQ(criteria.systemInstanceGuid, guidOf(1));
  EXPECT_EQ(criteria.actionGuid, guidOf(2));
  EXPECT_FALSE(criteria.messageGuid || criteria.systemTypeGuid || criteria.modelGuid);
}

TEST(TreeControllerTest, ResetEmptiesTheFilterTreeAndTouchesTheControlOnlyWhileItsWindowExists) {
  struct Case {
    char const* name;
    bool destroyWindow;
    std::vector<std::string> treeCalls;
    std::vector<std::string> owner;
  };
  std::vector<Case> const cases = {
      {"window alive", false, {"resetSelection()", "deleteAllNodes()"}, {"deselected(msg3)"}},
      {"window gone", true, {}, {}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    TwoMessages f;
    f.click("msg3");
    f.owner.log.clear();
    if (c.destroyWindow) {
      f.owner.headlessTree->destroy();
    }
    // Drained after the window may have been destroyed, so only the calls made by reset() are
    // compared. The filter tree is emptied in both cases, but without a window the owner gets no
    // deselection either.
    f.takeTreeCalls();

    f.controller->reset();

    EXPECT_EQ(f.filterTreeText(), "root");
    EXPECT_EQ(f.takeTreeCalls(), c.treeCalls);
    EXPECT_EQ(f.owner.log.take(), c.owner);
  }
}

TEST(TreeControllerTest, IssuesArriveAsBeforeAfterAReset) {
  TwoMessages f;
  f.controller->reset();

  // Only the new issue's branch is built again; msg3 and msg4 do not return with it.
  f.add(Type::Error, 1, 2, 5);

  EXPECT_EQ(f.filterTreeText(), "root[Issues[si1[action2[msg5]]]]");
  EXPECT_EQ(f.owner.headlessTree->structure(), f.filterTreeText());
}

TEST(TreeControllerTest, RemoveAllIssuesDeselectsAndDropsTheIssuesGroup) {
  TwoMessages f;
  f.click("msg3");
  f.owner.log.clear();

  f.store->removeAll();

  EXPECT_EQ(f.filterTreeText(), "root");
  EXPECT_THAT(f.owner.log.take(), ElementsAre("deselected(msg3)"));
  // The selection is reset before the node is deleted, and the whole group goes in one deletion
  // instead of one per message.
  EXPECT_THAT(f.takeTreeCalls(), ElementsAre("resetSelection()", "deleteNode(Issues)"));

  f.store->removeAll();  // no issues group: nothing to do
  EXPECT_THAT(f.takeTreeCalls(), IsEmpty());
  EXPECT_THAT(f.owner.log.take(), IsEmpty());
}

TEST(TreeControllerTest, ActivateFilterAndSelectNodeSwitchesTheTypeBackOnAndSelectsTheMessage) {
  TwoMessages f;
  auto const warning = f.add(Type::Warning, 1, 2, 6);
  // Hides msg6, so the call under test has to bring the node back before it can select it.
  f.controller->filters().vDeactivate(FilterType::Warning);
  f.owner.log.clear();

  f.controller->activateFilterAndSelectNode(*warning);

  EXPECT_TRUE(f.controller->filters().boIsActive(FilterType::Warning));
  EXPECT_EQ(f.filterTreeText(), "root[Issues[si1[action2[msg3 msg4 msg6]]]]");
  EXPECT_EQ(f.selectedText(), "msg6");
  // No deselection comes first, because nothing was selected before.
  EXPECT_THAT(f.owner.log.take(), ElementsAre("selected(msg6)"));
  EXPECT_EQ(f.buttons[1]->getText(), "1/1 Warnings");
}

TEST(TreeControllerTest, ActivateFilterAndSelectNodeWithoutANodeSelectsNothing) {
  TwoMessages f;
  f.click("msg3");
  f.owner.log.clear();

  // This issue was never added to the store, so no node stands for its message 7, and the existing
  // selection of msg3 must survive.
  f.controller->activateFilterAndSelectNode(*issueOf(qor::test::categoryOf(Type::Error, 1, 2, 7, 50), {1}));

  EXPECT_EQ(f.selectedText(), "msg3");
  EXPECT_THAT(f.owner.log.take(), IsEmpty());
}

}  // namespace
}  // namespace qor::log::issue::ui::test
