/*
 * Tests a tree control whose items mirror a separate tree of nodes, built from short specs such as
 * "a b[c]" (a and b at the top, c under b). Changing the nodes does not change the items: a test
 * edits `nodes` and then tells the control, and the gap between the two is what many cases are
 * about. The first fixture records selection events along with the selection seen at that moment.
 * The second one collects contract violations, which are raised when items and nodes disagree.
 * When deleting, the item has to go before its node, otherwise the control is left showing a
 * destroyed node.
 */
#include "Qor/TestSupport/HeadlessContractGuard.h"
#include "Qor/TestSupport/LabelTree.h"
#include "QorIssueUi/Core/Node/Node.h"
#include "QorIssueUi/Core/Node/NodeRoot.h"
#include "QorIssueUi/Headless/HeadlessControl.h"

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qor::ui::headless {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

using qor::test::LabelNode;
using qor::test::nameOf;
using qor::test::TestTree;

// A tree control on the headless toolkit that records its selection events as
// "selected(b)" / "deselected(a)", each with what selectedNode() answered at that moment.
class HeadlessTreeControlTest : public ::testing::Test {
 protected:
  HeadlessTreeControlTest() {
    // Gives the call log readable node names. The `nodeText` handler below serves the rendered
    // text with the same names.
    native().namingFunctionSet(nameOf);
    tree.control->nodeText += [](auto&, node::NodeInterface const& node) { return nameOf(node); };
    tree.control->nodeSelected += [this](auto&, node::NodeInterface& node) { record("selected", node); };
    tree.control->nodeDeselected += [this](auto&, node::NodeInterface& node) { record("deselected", node); };
  }

  // Replaces the node tree and builds the items from its root. The log is cleared last, so the
  // setup calls do not show up in a test's expectations.
  void show(std::string_view spec) {
    nodes = std::make_unique<TestTree>(spec);
    tree.control->rootNodeSet(&nodes->root());
    tree.control->buildFromRoot();
    native().clearCalls();
  }
  HeadlessTreeControl& native() { return *tree.native; }
  LabelNode& operator()(std::string const& name) const { return (*nodes)[name]; }
  std::vector<std::string> takeEvents() { return std::exchange(events, {}); }
  std::string selection() const {
    node::NodeInterface const* const selected = tree.control->selectedNode();
    return selected != nullptr ? nameOf(*selected) : "none";
  }

  std::vector<std::string> events;
  HeadlessControl<TreeControl, HeadlessTreeControl> tree = makeHeadlessTreeControl();
  std::unique_ptr<TestTree> nodes;

 private:
  // Asks for the selection while the event is still being raised, which makes the intermediate
  // state visible: a deselection is recorded "with none", because the new node is not selected
  // yet.
  void record(std::string const& what, node::NodeInterface const& node) {
    events.push_back(what + "(" + nameOf(node) + ") with " + selection());
  }
};

TEST_F(HeadlessTreeControlTest, SelectNodeRaisesDeselectedThenSelectedInsideTheCall) {
  show("a b[c]");

  EXPECT_TRUE(tree.control->selectNode((*this)("a")));
  EXPECT_THAT(takeEvents(), ElementsAre("selected(a) with a"));

  // Node c starts hidden under the collapsed b, so selecting it also expands b.
  EXPECT_TRUE(tree.control->selectNode((*this)("c")));
  EXPECT_THAT(takeEvents(), ElementsAre("deselected(a) with none", "selected(c) with c"));
  EXPECT_TRUE(native().isExpanded((*this)("b")));  // a selected item is made visible
}

TEST_F(HeadlessTreeControlTest, SelectingTheSelectedNodeOrANodeWithoutItem) {
  show("a b");
  tree.control->selectNode((*this)("a"));
  takeEvents();
  // Adds the node to the tree but not to the control, so `unshown` has no item to select. The
  // attempt answers false and leaves a selected.
  LabelNode& unshown = nodes->add("b", "u");

  EXPECT_TRUE(tree.control->selectNode((*this)("a")));
  EXPECT_FALSE(tree.control->selectNode(unshown));
  EXPECT_THAT(takeEvents(), IsEmpty());
  EXPECT_EQ(selection(), "a");
}

TEST_F(HeadlessTreeControlTest, ResetSelectionRaisesNothing) {
  show("a");
  tree.control->selectNode((*this)("a"));
  takeEvents();

  // Clears the selection silently, whereas `selectNode` and `deleteNode` raise a deselection for
  // the node that loses it.
  tree.control->resetSelection();

  EXPECT_THAT(takeEvents(), IsEmpty());
  EXPECT_EQ(selection(), "none");
}

TEST_F(HeadlessTreeControlTest, WithoutSelectedEventOptionTheProgramMustRaiseItItself) {
  show("a b");
  // Suppresses just the selected half: the deselection of the old node is still raised inside
  // `selectNode`, and b is already selected when the caller gets control back.
  native().raiseSelectedInsideSelectNode(false);
  tree.control->selectNode((*this)("a"));
  takeEvents();

  EXPECT_TRUE(tree.control->selectNode((*this)("b")));
  EXPECT_THAT(takeEvents(), ElementsAre("deselected(a) with none"));
  EXPECT_EQ(selection(), "b");

  tree.control->raiseNodeSelected((*this)("b"));
  EXPECT_THAT(takeEvents(), ElementsAre("selected(b) with b"));

  EXPECT_TRUE(native().click((*this)("a")));  // the user's selection always notifies
  EXPECT_THAT(takeEvents(), ElementsAre("deselected(b) with none", "selected(a) with a"));
}

// One deletion: the tree spec, the node selected before, the node deleted, and the expected events
// and final selection.
struct DeleteCase {
  std::string tree;
  std::string selected;
  std::string deleted;
  std::vector<std::string> events;
  std::string selectionAfter;
};

// The way the program deletes: the item first, then the node from its tree.
TEST_F(HeadlessTreeControlTest, DeletingTheSelectedBranchMovesTheSelectionToANeighbour) {
  // The selection goes to the next sibling of the deleted node, else to the previous one, else to
  // the parent. Deleting a while its child x is selected counts from a, so b gets the selection. A
  // lone top node leaves none, since the root is not selected, and a selection outside the deleted
  // branch stays without events.
  std::vector<DeleteCase> const cases{
      {"a[x y z]", "y", "y", {"deselected(y) with none", "selected(z) with z"}, "z"},
      {"a[x y z]", "z", "z", {"deselected(z) with none", "selected(y) with y"}, "y"},
      {"a[x] b", "x", "x", {"deselected(x) with none", "selected(a) with a"}, "a"},
      {"a[x] b", "x", "a", {"deselected(x) with none", "selected(b) with b"}, "b"},
      {"a", "a", "a", {"deselected(a) with none"}, "none"},
      {"a[x] b", "b", "a", {}, "b"},
  };
  for (DeleteCase const& c : cases) {
    SCOPED_TRACE(c.tree + ", selected " + c.selected + ", deleted " + c.deleted);
    show(c.tree);
    tree.control->selectNode((*this)(c.selected));
    takeEvents();

    // The events are compared before the node is destroyed, which shows that they come from within
    // `deleteNode`, while the handlers can still use the node.
    tree.control->deleteNode((*this)(c.deleted));
    EXPECT_EQ(takeEvents(), c.events);
    nodes->destroy(c.deleted);

    EXPECT_EQ(selection(), c.selectionAfter);
    EXPECT_THAT(native().contractViolations(), IsEmpty());
  }
}

TEST_F(HeadlessTreeControlTest, DeleteAllNodesDeselects) {
  show("a[x]");
  tree.control->selectNode((*this)("x"));
  takeEvents();

  tree.control->deleteAllNodes();

  EXPECT_THAT(takeEvents(), ElementsAre("deselected(x) with none"));
  // The root does not count as an item, yet `structure()` still prints it.
  EXPECT_EQ(native().itemCount(), 0U);
  EXPECT_EQ(native().structure(), "root");
}

TEST_F(HeadlessTreeControlTest, RebuildBranchFollowsTheTreeAndKeepsASurvivingSelection) {
  show("a[x[m]] b");
  tree.control->selectNode((*this)("m"));
  takeEvents();
  nodes->add("a", "y");
  nodes->add("x", "n");

  // With true the whole branch is brought up to date: y appears under a and n two levels down
  // under x. The selected m survives the rebuild, so no event is raised.
  tree.control->rebuildBranch((*this)("a"), true);
  EXPECT_EQ(native().structure(), "root[a[x[m n] y] b]");
  EXPECT_EQ(selection(), "m");
  EXPECT_THAT(takeEvents(), IsEmpty());

  tree.control->rebuildBranch((*this)("b"), false);
  nodes->add("b", "c");
  nodes->add("c", "d");
  // With false a single level is built: c gets its item, its child d does not. The log shows this
  // flag as "rebuildBranch(b,false)" and omits it for a full rebuild.
  tree.control->rebuildBranch((*this)("b"), false);
  EXPECT_EQ(native().structure(), "root[a[x[m n] y] b[c]]");
  EXPECT_THAT(native().calls(), ElementsAre("selectNode(m)", "rebuildBranch(a)", "rebuildBranch(b,false)",
                                            "rebuildBranch(b,false)"));
}

TEST_F(HeadlessTreeControlTest, BuildNodePathCreatesMissingItemsInTreeOrderAndExpandsTheAncestors) {
  show("a[p[u] q] b");
  tree.control->deleteNode((*this)("p"));  // the items go, the nodes stay in the tree
  ASSERT_EQ(native().structure(), "root[a[q] b]");

  // Both p and u lack items here. The new p goes before the existing q, as in the node tree, and
  // not at the end. The ancestors a and p are expanded, the target u is not.
  tree.control->buildNodePath((*this)("u"));

  EXPECT_EQ(native().structure(), "root[a[p[u] q] b]");
  EXPECT_TRUE(native().isExpanded((*this)("a")));
  EXPECT_TRUE(native().isExpanded((*this)("p")));
  EXPECT_FALSE(native().isExpanded((*this)("u")));
  EXPECT_THAT(native().contractViolations(), IsEmpty());
}

TEST_F(HeadlessTreeControlTest, CallLogRecordsTheProgramsCommandsAsText) {
  show("a[x]");
  tree.control->addStyleFlags(1);
  LabelNode& y = nodes->add("a", "y");
  tree.control->addNode((*this)("a"), y);
  tree.control->addNode(nodes->root(), nodes->add("root", "b"));
  tree.control->selectNode(y);
  (void)tree.control->selectedNode();  // queries are not logged
  tree.control->resetSelection();
  tree.control->invalidate(false, true);
  tree.control->deleteNode(y);
  // The node may go now because its item was deleted just before. The log can still be compared
  // afterwards, as it holds names as text and not nodes.
  nodes->destroy("y");
  tree.control->deleteAllNodes();
  tree.control->buildFromRoot();

  EXPECT_THAT(native().calls(), ElementsAre("addStyleFlags(1)", "addNode(a,y)", "addNode(root,b)",
                                            "selectNode(y)", "resetSelection()", "invalidate(false,true)",
                                            "deleteNode(y)", "deleteAllNodes()", "buildFromRoot()"));
  EXPECT_EQ(native().styleFlags(), 1U);
  EXPECT_EQ(native().invalidateCount(), 1);
}

TEST_F(HeadlessTreeControlTest, DefaultNamesComeFromTheNodeTextOrAnAddressId) {
  auto plain = makeHeadlessTreeControl();
  TestTree tree2("a b");
  plain.control->rootNodeSet(&tree2.root());
  // This control has neither a naming function nor, so far, a `nodeText` handler, so the log falls
  // back to a numbered id. It was not built from the root either, and the command is logged all
  // the same.
  plain.control->selectNode(tree2["a"]);
  plain.control->nodeText += [](auto&, node::NodeInterface const& node) {
    return nameOf(node) == "b" ? std::string("text of b") : std::string();
  };
  plain.control->selectNode(tree2["b"]);
  // The handler answers an empty text for a, which leads to the numbered id again, and the same
  // node keeps the same number.
  plain.control->selectNode(tree2["a"]);

  EXPECT_THAT(plain.native->calls(),
              ElementsAre("selectNode(node#1)", "selectNode(text of b)", "selectNode(node#1)"));
}

TEST_F(HeadlessTreeControlTest, TextsBoldAndColourAreAskedOnlyWhenRendering) {
  show("group[si1[action1] si2] other");
  int asked = 0;
  tree.control->nodeBold += [&](auto&, node::NodeInterface const& node) {
    ++asked;
    return nameOf(node) == "si1";
  };
  tree.control->nodeColour += [](auto&, node::NodeInterface const& node) {
    return nameOf(node) == "action1" ? std::optional(attr::Colour{0x3333FFFFU}) : std::nullopt;
  };
  tree.control->selectNode((*this)("action1"));
  tree.control->deleteNode((*this)("other"));
  // Selecting and deleting must not ask for the style; the count stays at 0 until something is
  // rendered.
  EXPECT_EQ(asked, 0);

  // Rendering marks the selection with ">", bold text with asterisks and a colour with its value
  // after the text. Four items are left after "other" was deleted, so the bold handler is asked
  // four times.
  EXPECT_EQ(native().render(),
            "  group\n"
            "    *si1*\n"
            ">     action1 #3333FFFF\n"
            "    si2\n");
  EXPECT_EQ(asked, 4);
  tree.control->resetSelection();
  // Node "other" lost just its item earlier and is still in the node tree, so the rebuild brings
  // it back.
  tree.control->buildFromRoot();  // rebuilt items start collapsed
  tree.control->nodeImageFunctionSet(
      [](node::NodeInterface const& node) { return nameOf(node) == "other" ? Guid(7, 0, 0, {}) : Guid{}; });
  // With everything collapsed, `visibleOnly` leaves the two top items. The default `Guid` answered
  // for "group" prints no image.
  EXPECT_EQ(native().render({.visibleOnly = true, .images = true}),
            "  group\n"
            "  other [image 00000007-0000-0000-0000-000000000000]\n");
}

TEST_F(HeadlessTreeControlTest, RightClickBuildsAMenuAndChoosingAnEntryRaisesItsId) {
  show("a b");
  std::vector<std::string> chosen;
  tree.control->contextMenu += [](auto&, node::NodeInterface const& node, PopupMenu& menu) {
    menu.iMenuElemAdd(MenuEntry(1, "Delete " + nameOf(node)));
    menu.iMenuElemAdd(MenuEntry(2, "Disabled", false, true));
  };
  tree.control->contextMenuItemSelected += [&](auto&, node::NodeInterface& node, int id) {
    chosen.push_back(nameOf(node) + ":" + std::to_string(id));
  };

  // Opens the menu for b without selecting it, unlike the right click on a list, so the final
  // selection is still "none".
  PopupMenu const* const menu = native().rightClick((*this)("b"));
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->entries().at(0).text(), "Delete b");
  // A refused disabled entry leaves the menu open for the next choice; a successful choice closes
  // it.
  EXPECT_FALSE(native().chooseMenuEntry(2));
  EXPECT_TRUE(native().chooseMenuEntry(1));
  EXPECT_FALSE(native().chooseMenuEntry(1));  // the menu closed

  EXPECT_THAT(chosen, ElementsAre("b:1"));
  EXPECT_EQ(selection(), "none");
}

TEST_F(HeadlessTreeControlTest, DestroyedWindowDropsItsItemsAndRaisesNothing) {
  show("a b");
  tree.control->selectNode((*this)("a"));
  takeEvents();
  native().clearCalls();

  // The selected node a loses its item without a deselection event. Later commands are still
  // logged but have no effect, and `selectNode` answers false.
  native().destroy();

  EXPECT_FALSE(tree.control->exists());
  EXPECT_FALSE(tree.control->selectNode((*this)("b")));
  tree.control->deleteAllNodes();
  EXPECT_EQ(tree.control->selectedNode(), nullptr);
  EXPECT_THAT(takeEvents(), IsEmpty());
  EXPECT_THAT(native().calls(), ElementsAre("selectNode(b)", "deleteAllNodes()"));
}

// Every test binary linking the headless test support fails the running test on a violation.
TEST_F(HeadlessTreeControlTest, ViolationFailsTheRunningTestByDefault) {
  show("a b");
  LabelNode& c = nodes->add("b", "c");
  // The macro expects exactly one non-fatal failure containing this text and catches it, so the
  // running test itself passes. The violation comes from showing c under a while its node is a
  // child of b.
  EXPECT_NONFATAL_FAILURE(tree.control->addNode((*this)("a"), c), "is shown under 'a'");
  tree.control->deleteNode(c);
}

// The contract check: these tests provoke violations on purpose and collect them instead of
// failing.
class HeadlessTreeContractTest : public HeadlessTreeControlTest {
 protected:
  // Declared before `guard`, so the vector outlives the callback that writes to it.
  std::vector<std::string> violations;
  test::HeadlessContractGuard guard{[this](std::string const& text) { violations.push_back(text); }};
};

TEST_F(HeadlessTreeContractTest, NodeDestroyedWhileShownIsReportedOnceAndNeverTouched) {
  show("a[x] b");
  tree.control->selectNode((*this)("x"));
  takeEvents();

  nodes->destroy("a");  // the items of a and x stay behind
  // A query answers null for the destroyed selected node but reports nothing; the report comes
  // with the next command, `resetSelection()`.
  EXPECT_EQ(tree.control->selectedNode(), nullptr);
  tree.control->resetSelection();
  tree.control->selectNode((*this)("b"));

  // One report covers the destroyed branch: it names a and not its child x, and the later
  // `selectNode` does not repeat it.
  ASSERT_THAT(violations, SizeIs(1));
  EXPECT_EQ(
      violations[0],
      "resetSelection(): the node of item 'a' is no longer in the tree (destroyed or removed while shown)");
  EXPECT_EQ(native().contractViolations(), violations);
  // The name in the "!destroyed" line has to come from the item, as the node is gone. Child x gets
  // no line of its own.
  EXPECT_EQ(native().render(), "  !destroyed 'a'\n> b\n");
  EXPECT_THAT(takeEvents(), ElementsAre("selected(b) with b"));
}

TEST_F(HeadlessTreeContractTest, DestroyedSelectedNodeGetsNoDeselectionEvent) {
  show("a b");
  tree.control->selectNode((*this)("a"));
  takeEvents();
  nodes->destroy("a");

  // A deselection event would have to pass a reference to the destroyed node a, so it is left out
  // and b is selected with its own event alone.
  tree.control->selectNode((*this)("b"));

  EXPECT_THAT(takeEvents(), ElementsAre("selected(b) with b"));
  EXPECT_THAT(violations, ElementsAre(HasSubstr("item 'a' is no longer in the tree")));
}

TEST_F(HeadlessTreeContractTest, ItemUnderTheWrongParentIsReported) {
  show("a b");
  LabelNode& c = nodes->add("b", "c");

  // The node's real parent is b, so the control compares the parent given in the call with the one
  // in the node tree.
  tree.control->addNode((*this)("a"), c);

  EXPECT_THAT(violations,
              ElementsAre("addNode(a,c): item 'c' is shown under 'a' but its node is a child of 'b'"));
}

TEST_F(HeadlessTreeContractTest, SiblingItemsOutOfTreeOrderAreReported) {
  show("a");
  LabelNode& x = nodes->add("a", "x");
  LabelNode& y = nodes->add("a", "y");

  tree.control->addNode((*this)("a"), y);
  // Adding y alone broke no order. Now x lands after y, while the node tree has x first, so the
  // report comes with this second call.
  tree.control->addNode((*this)("a"), x);

  EXPECT_THAT(violations, ElementsAre("addNode(a,x): the items under 'a' are not in the order of the tree"));
}

TEST_F(HeadlessTreeContractTest, AddingUnderAParentWithoutItemOrTwiceIsReported) {
  show("a");
  LabelNode& x = nodes->add("a", "x");
  LabelNode& y = nodes->add("x", "y");

  // Parent x has no item yet, so y is reported and not added.
  tree.control->addNode(x, y);
  tree.control->addNode((*this)("a"), x);
  // The second attempt for the same node is reported and makes no duplicate. Adding x did not
  // bring in its child y either, hence "root[a[x]]" at the end.
  tree.control->addNode((*this)("a"), x);

  EXPECT_THAT(violations,
              ElementsAre("addNode(x,y): the parent 'x' has no item", "addNode(a,x): 'x' is shown already"));
  EXPECT_EQ(native().structure(), "root[a[x]]");
}

TEST_F(HeadlessTreeContractTest, NodeOutsideTheShownTreeHasNoPath) {
  show("a");
  TestTree other("z");

  // Node z belongs to another tree, so no path leads to it from the shown root. The call is
  // reported and creates no items: the count stays at 1, for a.
  tree.control->buildNodePath(other["z"]);

  EXPECT_THAT(violations, ElementsAre("buildNodePath(z): 'z' is not in the tree shown"));
  EXPECT_EQ(native().itemCount(), 1U);
}

}  // namespace
}  // namespace qor::ui::headless
