/*
 * Tests the tree control against a small labelled tree that the test owns and edits separately
 * from what the control shows. A shape such as "a[x y] b" builds the nodes, the control mirrors
 * them into a Qt model, and structureOf() reads that model back in the same notation. Selection
 * events go through record() into one list, which takeEvents() empties between steps. Most tests
 * share the fixture; the last two build their own control to destroy widget and wrapper in either
 * order. Node and item are separate: changing the tree shows nothing until the control is told.
 */
#include "Qor/TestSupport/CapturingAssertSink.h"
#include "Qor/TestSupport/LabelTree.h"
#include "QorIssueUi/Qor/Assert/Assert.h"
#include "QorIssueUi/Qt/QtToolkit.h"
#include "QorIssueUi/Resource/Image/Image.h"
#include "QtTestSupport.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qor::ui::qt {
namespace {

using qor::test::LabelNode;
using qor::test::nameOf;
using qor::test::TestTree;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A tree control on Qt with the model tester attached for the whole test. Its selection events are
// recorded as "selected(b) with b": what selectedNode() answered at that moment.
class QtTreeControlTest : public ::testing::Test {
 protected:
  // The handlers capture this and read other members when they run, so they rely on the fixture
  // staying where it was built.
  QtTreeControlTest() {
    tree.control->nodeText += [](auto&, node::NodeInterface const& node) { return nameOf(node); };
    tree.control->nodeSelected += [this](auto&, node::NodeInterface& node) { record("selected", node); };
    tree.control->nodeDeselected += [this](auto&, node::NodeInterface& node) { record("deselected", node); };
    tree.native->menuRunnerSet(menu.runner());
    tree.widget->resize(300, 400);
  }

  void show(std::string_view shape) {
    // A second show() in one test destroys the old tree while the control still displays it, so
    // setting the root and rebuilding must not read the old nodes.
    nodes = std::make_unique<TestTree>(shape);
    tree.control->rootNodeSet(&nodes->root());
    tree.control->buildFromRoot();
    // Expanded rows have a rectangle, which centreOf() needs to aim at a child.
    tree.widget->expandAll();
  }
  LabelNode& operator()(std::string const& name) const { return (*nodes)[name]; }
  std::string structure() const { return test::structureOf(*tree.native->model()); }
  // Empties the list as it hands it over, so the next check sees only what happened since. Calling
  // it without using the result drops the events of the setup.
  std::vector<std::string> takeEvents() { return std::exchange(events, {}); }
  std::string selection() const {
    node::NodeInterface const* const selected = tree.control->selectedNode();
    return selected != nullptr ? nameOf(*selected) : "none";
  }
  // What Qt shows as selected.
  std::string qtSelection() const {
    // Asks Qt's selection model rather than the control, so that a test can catch the two
    // disagreeing.
    QModelIndexList const selected = tree.widget->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? "none" : selected.first().data().toString().toStdString();
  }
  QPoint centreOf(std::string const& name) const {
    return tree.widget->visualRect(tree.native->indexOf((*this)(name))).center();
  }
  void click(std::string const& name) {
    QTest::mouseClick(tree.widget->viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(name));
  }

  QtControl<TreeControl, QtTreeControl, QTreeView> tree = makeQtTreeControl();
  // Declared after the tree, so it is destroyed before the model it watches.
  test::ModelTester tester{tree.native->model()};
  test::MenuPicker menu;
  std::unique_ptr<TestTree> nodes;
  std::vector<std::string> events;

 private:
  // Reads the selection while the event is being raised. "deselected(a) with none" therefore
  // proves that the control had let go of a before telling anyone.
  void record(std::string const& what, node::NodeInterface const& node) {
    events.push_back(what + "(" + nameOf(node) + ") with " + selection());
  }
};

TEST_F(QtTreeControlTest, MirrorsTheTreeThroughAddDeleteRebuildAndPath) {
  show("a[x y] b");
  EXPECT_EQ(structure(), "a[x y] b");

  // The inner add() links the new node into the tree first; addNode() then shows a node that
  // already has its parent and position.
  tree.control->addNode((*this)("a"), nodes->add("a", "z"));
  tree.control->addNode(nodes->root(), nodes->add("root", "c"));
  EXPECT_EQ(structure(), "a[x y z] b c");

  tree.control->deleteNode((*this)("y"));  // the item first, then the node, as the module does
  nodes->destroy("y");
  EXPECT_EQ(structure(), "a[x z] b c");

  // Children linked without being shown appear when their branch is rebuilt; nodes destroyed
  // before the rebuild are never touched.
  nodes->add("b", "m");
  nodes->add("m", "n");
  nodes->destroy("x");
  tree.control->rebuildBranch((*this)("a"), true);
  // Without the flag the rebuild stops at the direct children, so m appears but n does not; the
  // call with true below brings in n as well.
  tree.control->rebuildBranch((*this)("b"), false);
  EXPECT_EQ(structure(), "a[z] b[m] c");
  tree.control->rebuildBranch((*this)("b"), true);
  EXPECT_EQ(structure(), "a[z] b[m[n]] c");

  tree.control->deleteNode((*this)("b"));
  // Only n is named, but b and m have no items either. The whole path is put back, b lands between
  // a and c, and both ancestors are expanded.
  tree.control->buildNodePath((*this)("n"));  // back, in the tree's order
  EXPECT_EQ(structure(), "a[z] b[m[n]] c");
  EXPECT_TRUE(tree.native->isExpanded((*this)("b")));
  EXPECT_TRUE(tree.native->isExpanded((*this)("m")));

  tree.control->deleteAllNodes();
  EXPECT_EQ(structure(), "");
  // Clearing removed the items, not the nodes. Only d is shown at first, and buildFromRoot() then
  // brings back the others, which were in the tree all along.
  tree.control->addNode(nodes->root(), nodes->add("root", "d"));  // the root is still known
  EXPECT_EQ(structure(), "d");
  tree.control->buildFromRoot();
  EXPECT_EQ(structure(), "a[z] b[m[n]] c d");
}

TEST_F(QtTreeControlTest, AddedNodeGoesWhereTheTreeHasIt) {
  show("a c");
  tree.control->deleteNode((*this)("a"));
  // Appending would give "c a". The place comes from the tree, where a is still the first child.
  tree.control->addNode(nodes->root(), (*this)("a"));  // not the last child in the tree
  EXPECT_EQ(structure(), "a c");
}

TEST_F(QtTreeControlTest, FaultyCallsAreReportedAndChangeNothing) {
  show("a b");
  qor::test::CapturingAssertSink sink;
  LabelNode& unshown = nodes->add("b", "u");
  // Takes away the item only; the node b still exists, which makes it a valid argument that is
  // simply not shown.
  tree.control->deleteNode((*this)("b"));

  // Three faults in turn: a parent without an item, a node shown twice, and a branch without an
  // item. Each leaves one message and the display stays at "a".
  tree.control->addNode((*this)("b"), unshown);
  tree.control->addNode(nodes->root(), (*this)("a"));
  tree.control->rebuildBranch((*this)("b"), true);

  EXPECT_THAT(sink.messages(),
              ElementsAre("The parent of the node to add is not shown.", "The node to add is shown already.",
                          "The node of the branch to rebuild is not shown."));
  EXPECT_EQ(structure(), "a");
}

TEST_F(QtTreeControlTest, TextsBoldColourAndIconsAreAskedOnlyForPaintedRows) {
  // Filled by hand instead of through show(), because the handlers must be in place before the
  // control builds its items.
  nodes = std::make_unique<TestTree>("");
  for (int i = 0; i < 2000; ++i) {
    nodes->add("root", "n" + std::to_string(i));
  }
  int asked = 0;
  tree.control->nodeBold += [&](auto&, node::NodeInterface const& node) {
    ++asked;
    return nameOf(node) == "n1";
  };
  tree.control->nodeColour += [](auto&, node::NodeInterface const& node) {
    return nameOf(node) == "n2" ? std::optional(attr::Colour{0x3333FFFFU}) : std::nullopt;
  };
  auto images = std::make_shared<QtImageCatalogue>();
  images->add(Guid(7, 0, 0, {}), Image::filled(16, 16, attr::Colour{0xD02020FFU}));
  tree.native->imageCatalogueSet(images);
  tree.control->nodeImageFunctionSet(
      [](node::NodeInterface const& node) { return nameOf(node) == "n3" ? Guid(7, 0, 0, {}) : Guid{}; });
  tree.control->rootNodeSet(&nodes->root());
  tree.control->buildFromRoot();
  // Building 2000 items has not called the handler once; the questions start when rows are
  // painted.
  EXPECT_EQ(asked, 0);

  // grab() renders the widget into a pixmap, which makes the view ask for its visible rows without
  // a window on screen.
  QPixmap const shown = tree.widget->grab();
  EXPECT_GT(asked, 0);
  EXPECT_LT(asked, 200);  // the rows that fit into 400 pixels, not 2000

  QAbstractItemModel const& model = *tree.native->model();
  // Row numbers match the names, so row 1 is n1. Rows for which a handler gives nothing special
  // answer an invalid value, which leaves the view its defaults, rather than an explicit plain
  // font or an empty icon.
  EXPECT_TRUE(model.index(1, 0).data(Qt::FontRole).value<QFont>().bold());
  EXPECT_FALSE(model.index(0, 0).data(Qt::FontRole).isValid());
  // The colour is packed as red, green, blue, alpha from the highest byte, so 0x3333FFFF reads as
  // 33, 33, FF and opaque.
  EXPECT_EQ(model.index(2, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(0x33, 0x33, 0xFF));
  EXPECT_FALSE(model.index(3, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
  EXPECT_FALSE(model.index(4, 0).data(Qt::DecorationRole).isValid());
}

TEST_F(QtTreeControlTest, SelectNodeRaisesDeselectedThenSelectedAndShowsTheSelection) {
  show("a b[c]");
  // Undoes the expansion from show(), so that c is hidden and selecting it has to open b.
  tree.widget->collapseAll();

  EXPECT_TRUE(tree.control->selectNode((*this)("a")));
  EXPECT_THAT(takeEvents(), ElementsAre("selected(a) with a"));
  EXPECT_TRUE(tree.control->selectNode((*this)("c")));
  EXPECT_THAT(takeEvents(), ElementsAre("deselected(a) with none", "selected(c) with c"));
  EXPECT_TRUE(tree.native->isExpanded((*this)("b")));  // a selected item is made visible
  EXPECT_EQ(qtSelection(), "c");

  EXPECT_TRUE(tree.control->selectNode((*this)("c")));  // the selected one: nothing happens
  // A node without an item is refused with false, and the selection stays on c without an event.
  EXPECT_FALSE(tree.control->selectNode(nodes->add("b", "unshown")));
  tree.control->resetSelection();
  // Covers three calls: selecting c again, the refused node and the reset. Unlike selecting
  // another node, resetSelection() clears without a deselected event.
  EXPECT_THAT(takeEvents(), IsEmpty());
  EXPECT_EQ(selection(), "none");
  EXPECT_EQ(qtSelection(), "none");
}

TEST_F(QtTreeControlTest, UserClicksAndKeysRaiseTheSameEvents) {
  show("a b c");
  tree.widget->show();
  click("a");
  EXPECT_THAT(takeEvents(), ElementsAre("selected(a) with a"));
  click("c");
  EXPECT_THAT(takeEvents(), ElementsAre("deselected(a) with none", "selected(c) with c"));
  // The key moves from c to the row above, b, and gives the same pair of events as a click.
  QTest::keyClick(tree.widget, Qt::Key_Up);
  EXPECT_THAT(takeEvents(), ElementsAre("deselected(c) with none", "selected(b) with b"));
  click("b");
  EXPECT_THAT(takeEvents(), IsEmpty());
}

TEST_F(QtTreeControlTest, ADeselectionHandlerThatSelectsElsewhereIsOverruledOnce) {
  show("a b c");
  tree.control->selectNode((*this)("a"));
  bool redirect = true;
  // Runs after the fixture's own handler, which was added first, so the deselection is recorded
  // before this one selects c from inside the event.
  tree.control->nodeDeselected += [&](auto&, node::NodeInterface& node) {
    if (redirect && nameOf(node) == "a") {
      redirect = false;
      tree.control->selectNode((*this)("c"));
    }
  };
  takeEvents();

  // The inner selection of c completes with its own event. The outer call then resumes, deselects
  // c and selects b, so the caller's choice stands.
  tree.control->selectNode((*this)("b"));

  EXPECT_THAT(takeEvents(), ElementsAre("deselected(a) with none", "selected(c) with c",
                                        "deselected(c) with none", "selected(b) with b"));
  EXPECT_EQ(qtSelection(), "b");
}

// One row of the table below: the tree's shape, what is selected, what is deleted, the events
// expected and the selection left over.
struct DeleteCase {
  std::string tree;
  std::string selected;
  std::string deleted;
  std::vector<std::string> events;
  std::string selectionAfter;
};

// Qt moves its own selection while rows go; the control's rule wins and is what Qt shows after.
TEST_F(QtTreeControlTest, DeletingTheSelectedBranchMovesTheSelectionToANeighbour) {
  // The replacement is looked for around the deleted branch, not around the selected node: the
  // next sibling, else the previous one, else the parent. Deleting a with x selected therefore
  // gives b. A lone top-level node has none of these and leaves nothing selected, and a selection
  // outside the branch is not touched.
  std::vector<DeleteCase> const cases{
      {"a[x y z]", "y", "y", {"deselected(y) with none", "selected(z) with z"}, "z"},
      {"a[x y z]", "z", "z", {"deselected(z) with none", "selected(y) with y"}, "y"},
      {"a[x] b", "x", "x", {"deselected(x) with none", "selected(a) with a"}, "a"},
      {"a[x] b", "x", "a", {"deselected(x) with none", "selected(b) with b"}, "b"},
      {"a[x[m]] b", "m", "x", {"deselected(m) with none", "selected(a) with a"}, "a"},
      {"a", "a", "a", {"deselected(a) with none"}, "none"},
      {"a[x] b", "b", "a", {}, "b"},
  };
  for (DeleteCase const& c : cases) {
    SCOPED_TRACE(c.tree + ", selected " + c.selected + ", deleted " + c.deleted);
    show(c.tree);
    tree.control->selectNode((*this)(c.selected));
    takeEvents();

    tree.control->deleteNode((*this)(c.deleted));
    // Taken while the deleted node still exists, since the events name it; the node is destroyed
    // only afterwards, as deleteNode() requires.
    EXPECT_EQ(takeEvents(), c.events);
    nodes->destroy(c.deleted);

    // Asked after the node is destroyed, so both answers must already rest on the neighbour.
    EXPECT_EQ(selection(), c.selectionAfter);
    EXPECT_EQ(qtSelection(), c.selectionAfter);
  }
}

TEST_F(QtTreeControlTest, RebuildKeepsASurvivingSelectionAndOtherwiseSelectsTheBranch) {
  show("a[x[m]] b");
  tree.control->selectNode((*this)("m"));
  takeEvents();
  nodes->add("a", "y");

  // The selected m lies inside the rebuilt branch. Its node is still there, so the selection
  // returns to it without events even though the items were renewed.
  tree.control->rebuildBranch((*this)("a"), true);
  EXPECT_EQ(structure(), "a[x[m] y] b");
  EXPECT_EQ(selection(), "m");
  EXPECT_EQ(qtSelection(), "m");
  EXPECT_THAT(takeEvents(), IsEmpty());

  nodes->destroy("x");  // gone before the rebuild: no event can name it
  tree.control->rebuildBranch((*this)("a"), true);
  // With m gone there is no deselected event, only the selection of a, the node whose branch was
  // rebuilt.
  EXPECT_THAT(takeEvents(), ElementsAre("selected(a) with a"));
  EXPECT_EQ(qtSelection(), "a");
}

TEST_F(QtTreeControlTest, DeleteAllAndNewRootDeselect) {
  show("a[x]");
  tree.control->selectNode((*this)("x"));
  takeEvents();
  // Here the nodes are still alive, so the deselection can be reported with its node, in contrast
  // to the change of root below.
  tree.control->deleteAllNodes();
  EXPECT_THAT(takeEvents(), ElementsAre("deselected(x) with none"));

  tree.control->buildFromRoot();
  tree.control->selectNode((*this)("a"));
  takeEvents();
  TestTree other("p q");
  tree.control->rootNodeSet(&other.root());
  tree.control->buildFromRoot();  // the old tree may be gone: silently
  EXPECT_THAT(takeEvents(), IsEmpty());
  EXPECT_EQ(structure(), "p q");
  EXPECT_EQ(selection(), "none");
  // The other tree ends with this test body while the fixture's control lives on, so the control
  // is pointed back at the fixture's nodes.
  tree.control->rootNodeSet(&nodes->root());
  tree.control->buildFromRoot();
}

TEST_F(QtTreeControlTest, CollapsingTheSelectedBranchSelectsTheCollapsedNode) {
  show("a[x] b");
  tree.control->selectNode((*this)("x"));
  takeEvents();

  // Collapsing hides the selected x. The selection moves up to a with the usual pair of events
  // instead of staying on a row nobody can see.
  tree.widget->collapse(tree.native->indexOf((*this)("a")));

  EXPECT_THAT(takeEvents(), ElementsAre("deselected(x) with none", "selected(a) with a"));
}

TEST_F(QtTreeControlTest, RightClickShowsTheMenuAndReportsTheChosenIdWithoutMovingTheSelection) {
  show("a b");
  tree.widget->show();
  tree.control->selectNode((*this)("a"));
  takeEvents();
  std::vector<std::string> chosen;
  tree.control->contextMenu += [](auto&, node::NodeInterface const& node, PopupMenu& popup) {
    popup.iMenuElemAdd(MenuEntry(1, "Delete " + nameOf(node)));
    // The third argument puts a separator before the entry, seen as "-" in the recorded menu. In
    // the entries below, the fourth marks them disabled and the fifth checked.
    MenuEntry more(0, "More", true);
    more.vSubEntryAdd(MenuEntry(2, "Checked", false, false, true));
    more.vSubEntryAdd(MenuEntry(3, "Disabled", false, true));
    popup.iMenuElemAdd(more);
  };
  tree.control->contextMenuItemSelected += [&](auto&, node::NodeInterface& node, int id) {
    chosen.push_back(nameOf(node) + ":" + std::to_string(id));
  };

  // The menu opens on b while a is selected. Ids 2 and 1 are reported, but 3 is disabled and is
  // dropped even though the runner was told to pick it.
  for (int const id : {2, 3, 1}) {
    menu.pick = id;
    test::rightClick(*tree.widget->viewport(), centreOf("b"));
  }
  menu.pick.reset();
  test::rightClick(*tree.widget->viewport(), centreOf("b"));   // dismissed
  test::rightClick(*tree.widget->viewport(), QPoint(5, 390));  // below the items: no menu

  EXPECT_THAT(menu.shown,
              ElementsAre("1:Delete b", "-", ">More", "  2:Checked (checked)", "  3:Disabled (disabled)"));
  // Three picks and one dismissal make four runs. The click below the items opens no menu, so the
  // recorded lines are still those of the dismissed one.
  EXPECT_EQ(menu.runs, 4);
  EXPECT_THAT(chosen, ElementsAre("b:2", "b:1"));
  EXPECT_THAT(takeEvents(), IsEmpty());
  EXPECT_EQ(selection(), "a");
}

TEST_F(QtTreeControlTest, NodeDeletedWhileTheMenuIsOpenIsNotReported) {
  show("a b");
  tree.widget->show();
  tree.control->contextMenu +=
      [](auto&, node::NodeInterface const&, PopupMenu& popup) { popup.iMenuElemAdd(MenuEntry(1, "Delete")); };
  int reported = 0;
  tree.control->contextMenuItemSelected += [&](auto&, node::NodeInterface&, int) { ++reported; };
  // Replaces the fixture's picker with a runner that deletes the node and then still answers its
  // menu entry, as if the user had chosen it.
  tree.native->menuRunnerSet([this](QMenu& shown, QPoint const&) {
    tree.control->deleteNode((*this)("b"));  // the store changed while the menu ran
    nodes->destroy("b");
    return QtPopupMenu::findAction(shown, 1);
  });

  test::rightClick(*tree.widget->viewport(), centreOf("b"));

  // The choice arrives for a node that no longer exists, so raising the event would hand its
  // handlers a dead reference.
  EXPECT_EQ(reported, 0);
  EXPECT_EQ(structure(), "a");
}

TEST_F(QtTreeControlTest, StyleFlagOneGivesTheTopLevelExpandHandles) {
  EXPECT_FALSE(tree.widget->rootIsDecorated());
  tree.control->addStyleFlags(1);
  EXPECT_TRUE(tree.widget->rootIsDecorated());
  EXPECT_EQ(tree.native->styleFlags(), 1U);
}

TEST_F(QtTreeControlTest, AutoExpandOpensNewItemsAboveTheDepth) {
  // Set before the build, since the depth applies to items as they are added. Counting the top
  // level as 0, g and s lie above depth 2 and open, while a at level 2 stays closed.
  tree.native->autoExpandDepthSet(2);
  nodes = std::make_unique<TestTree>("g[s[a[m]]]");
  tree.control->rootNodeSet(&nodes->root());
  tree.control->buildFromRoot();
  EXPECT_TRUE(tree.native->isExpanded((*this)("g")));
  EXPECT_TRUE(tree.native->isExpanded((*this)("s")));
  EXPECT_FALSE(tree.native->isExpanded((*this)("a")));

  tree.control->addNode((*this)("g"), nodes->add("g", "t"));  // expanded before it has children
  // t sits at level 1 and was still empty when it was added. Its expansion has to take hold once
  // the first child, b, arrives.
  tree.control->addNode((*this)("t"), nodes->add("t", "b"));
  EXPECT_TRUE(tree.native->isExpanded((*this)("t")));
}

// Who goes first: the widget with its parent window, or the wrapper with the panel.
TEST(QtTreeControlLifetimeTest, WidgetDestroyedFirstLeavesAWrapperThatDoesNothing) {
  auto tree = makeQtTreeControl();
  TestTree nodes("a b");
  tree.control->rootNodeSet(&nodes.root());
  tree.control->buildFromRoot();
  int events = 0;
  tree.control->nodeSelected += [&](auto&, node::NodeInterface&) { ++events; };
  {
    QWidget window;
    auto* const layout = std::make_unique<QVBoxLayout>(&window).release();
    // Adding the widget to the layout makes it a child of the window, so the end of this block
    // destroys it while the wrapper is still held outside.
    layout->addWidget(tree.widget);
  }  // the window took the widget with it

  EXPECT_FALSE(tree.control->exists());
  // Every call from here on must cope with the missing widget: selecting is refused, adding and
  // clearing do nothing, no node is reported as selected and no event is raised.
  EXPECT_FALSE(tree.control->selectNode(nodes["a"]));
  tree.control->addNode(nodes.root(), nodes.add("root", "c"));
  tree.control->deleteAllNodes();
  EXPECT_EQ(tree.control->selectedNode(), nullptr);
  EXPECT_EQ(events, 0);
}

TEST(QtTreeControlLifetimeTest, WrapperDestroyedFirstLeavesAnEmptyWidgetWithItsParent) {
  QWidget window;
  auto* const layout = std::make_unique<QVBoxLayout>(&window).release();
  TestTree nodes("a b");
  QTreeView* view = nullptr;
  {
    auto tree = makeQtTreeControl();
    tree.control->nodeText += [](auto&, node::NodeInterface const& node) { return nameOf(node); };
    tree.control->rootNodeSet(&nodes.root());
    tree.control->buildFromRoot();
    layout->addWidget(tree.widget);
    // The plain pointer outlives the bundle, because the window owns the view once the layout has
    // taken it.
    view = tree.widget;
    ASSERT_EQ(view->model()->rowCount(), 2);
  }
  // The wrapper and its model are gone by now, so showing and painting the view would expose any
  // link left to them.
  window.show();
  EXPECT_EQ(view->model(), nullptr);      // Qt's empty model
  QPixmap const painted = window.grab();  // painting reaches nothing of the dead wrapper
  EXPECT_FALSE(painted.isNull());
}

}  // namespace
}  // namespace qor::ui::qt
