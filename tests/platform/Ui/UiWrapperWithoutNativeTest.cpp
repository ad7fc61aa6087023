/*
 * Tests what the control wrappers do when they are built with a null native, and how their query
 * events answer. Operations that need the native must report once to the assert sink, under their
 * own qualified name, and those with a result return a neutral value. The existence check and the
 * event queries differ: they work without a native and report nothing. A table of calls checks the
 * reports, while separate tests check the returned values and the order in which handlers count.
 */
#include "Qor/TestSupport/CapturingAssertSink.h"
#include "QorIssueUi/Core/Node/Node.h"
#include "QorIssueUi/Core/Node/NodeRoot.h"
#include "QorIssueUi/Qor/Ui/Button.h"
#include "QorIssueUi/Qor/Ui/EditBox.h"
#include "QorIssueUi/Qor/Ui/ListBox.h"
#include "QorIssueUi/Qor/Ui/ListControl.h"
#include "QorIssueUi/Qor/Ui/TreeControl.h"
#include "QorIssueUi/Qor/Ui/Window.h"
#include "QorIssueUi/Resource/Image/ImageAttributes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace qor::ui {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

// Payload for the test nodes. The text query handler casts a node back to this type to read its
// name, which works because the node type derives from its payload.
struct Label {
  explicit Label(std::string text) : name(std::move(text)) {}
  std::string name;
  friend bool operator==(Label const&, Label const&) = default;
};
using LabelNode = node::Node<Label>;

// Reduces each report to its function and message, keeping the order, so that a matcher can
// compare both at once.
std::vector<std::pair<std::string, std::string>> functionsAndMessages(test::CapturingAssertSink const& sink) {
  std::vector<std::pair<std::string, std::string>> reports;
  for (auto const& report : sink.reports()) {
    reports.emplace_back(report.function, report.message);
  }
  return reports;
}

// One expected report and the call that must cause it. The calls capture the test's locals by
// reference, so they may run only while that test's objects exist.
struct WithoutNativeCase {
  std::string function;
  std::string message;
  std::function<void()> call;
};

// Every operation reports once, from inside the operation itself, so the host's log names it.
TEST(UiWrapperWithoutNativeTest, EveryOperationReportsItsMessageOnce) {
  // Messages are compared as whole strings, so the final full stop, which some have and others
  // lack, is part of the expectation.
  constexpr char const* kWindow = "Window interface not set";
  constexpr char const* kTree = "Tree control interface not set.";
  constexpr char const* kList = "List control interface not set.";
  constexpr char const* kListBox = "Listbox interface not set";
  LabelNode node("n");
  LabelNode parent("p");
  // A null native is a valid argument for these constructors; the reports come from the operations
  // called later.
  Window window(nullptr);
  TreeControl tree(nullptr);
  ListControl list(nullptr);
  ListBox box(nullptr);
  // Its interface is not created, which puts it in the same state as a wrapper without a native.
  ImageAttributes attributes;
  // Some Window operations are called through the tree, list and list box. The expected name is
  // still that of Window, because the shared operation itself reports, whichever control it was
  // called on.
  std::vector<WithoutNativeCase> const cases{
      {"qor::ui::Window::enable", kWindow, [&] { window.enable(true); }},
      {"qor::ui::Window::isEnabled", kWindow, [&] { (void)window.isEnabled(); }},
      {"qor::ui::Window::setText", kWindow, [&] { window.setText("x"); }},
      {"qor::ui::Window::getText", kWindow, [&] { (void)window.getText(); }},
      {"qor::ui::Window::invalidate", kWindow, [&] { tree.invalidate(false, true); }},
      {"qor::ui::Window::show", kWindow, [&] { list.show(); }},
      {"qor::ui::Window::hide", kWindow, [&] { list.hide(); }},
      {"qor::ui::Window::isVisible", kWindow, [&] { (void)box.isVisible(); }},
      {"qor::ui::TreeControl::addStyleFlags", kTree, [&] { tree.addStyleFlags(1); }},
      {"qor::ui::TreeControl::buildFromRoot", kTree, [&] { tree.buildFromRoot(); }},
      {"qor::ui::TreeControl::addNode", kTree, [&] { tree.addNode(parent, node); }},
      {"qor::ui::TreeControl::deleteNode", kTree, [&] { tree.deleteNode(node); }},
      {"qor::ui::TreeControl::rebuildBranch", kTree, [&] { tree.rebuildBranch(node, true); }},
      {"qor::ui::TreeControl::selectNode", kTree, [&] { (void)tree.selectNode(node); }},
      {"qor::ui::TreeControl::selectedNode", kTree, [&] { (void)tree.selectedNode(); }},
      {"qor::ui::TreeControl::resetSelection", kTree, [&] { tree.resetSelection(); }},
      {"qor::ui::TreeControl::deleteAllNodes", kTree, [&] { tree.deleteAllNodes(); }},
      {"qor::ui::TreeControl::buildNodePath", kTree, [&] { tree.buildNodePath(node); }},
      {"qor::ui::TreeControl::raiseNodeSelected", kTree, [&] { tree.raiseNodeSelected(node); }},
      {"qor::ui::ListControl::setItemCount", kList, [&] { list.setItemCount(3); }},
      {"qor::ui::ListControl::setItemAndColumnCounts", kList, [&] { list.setItemAndColumnCounts(3, 9); }},
      {"qor::ui::ListControl::getItemCount", kList, [&] { (void)list.getItemCount(); }},
      {"qor::ui::ListControl::getColumnCount", kList, [&] { (void)list.getColumnCount(); }},
      {"qor::ui::ListControl::getSelectedItemCount", kList, [&] { (void)list.getSelectedItemCount(); }},
      {"qor::ui::ListControl::getSelectedItems", kList, [&] { (void)list.getSelectedItems(); }},
      {"qor::ui::ListControl::getSelectionMark", kList, [&] { (void)list.getSelectionMark(); }},
      {"qor::ui::ListControl::isUsingReportStyle", kList, [&] { (void)list.isUsingReportStyle(); }},
      {"qor::ui::ListControl::selectItems", kList,
       [&] {
         list.selectItems({0, 1}, true, false);
       }},
      {"qor::ui::ListControl::selectItem", kList, [&] { list.selectItem(0, true, false); }},
      {"qor::ui::ListControl::deselectItemRange", kList, [&] { list.deselectItemRange(0, 2); }},
      {"qor::ui::ListControl::ensureThatItemIsVisible", kList, [&] { list.ensureThatItemIsVisible(1); }},
      {"qor::ui::ListControl::redrawAllItems", kList, [&] { list.redrawAllItems(); }},
      {"qor::ui::ListControl::setColumnWidthInPixels", kList, [&] { list.setColumnWidthInPixels(1, 18); }},
      {"qor::ui::ListControl::enableSorting", kList, [&] { list.enableSorting(true); }},
      {"qor::ui::ListBox::deleteAllItems", kListBox, [&] { box.deleteAllItems(); }},
      {"qor::ui::ListBox::addItem", kListBox, [&] { box.addItem("line"); }},
      {"qor::ui::ListBox::getItemCount", kListBox, [&] { (void)box.getItemCount(); }},
      {"qor::ui::ListBox::getItemText", kListBox, [&] { (void)box.getItemText(0); }},
      {"qor::ui::ListBox::getSelectedItemCount", kListBox, [&] { (void)box.getSelectedItemCount(); }},
      {"qor::ui::ListBox::getSelectedItem", kListBox, [&] { (void)box.getSelectedItem(); }},
      {"qor::ImageAttributes::vTransparencySet", "Interface not set.",
       [&] { attributes.vTransparencySet(attr::Colour{1}, attr::Colour{2}); }},
  };
  for (WithoutNativeCase const& c : cases) {
    SCOPED_TRACE(c.function);
    // A new sink for each case starts empty, so one case's report cannot be counted for the next.
    // It has to exist before the call in order to catch the report.
    test::CapturingAssertSink sink;
    c.call();
    // A single expected pair fails on a missing report as well as on a second one, for instance
    // when an operation calls another that also reports.
    EXPECT_THAT(functionsAndMessages(sink), ElementsAre(Pair(c.function, c.message)));
  }
}

TEST(UiWrapperWithoutNativeTest, AnswersAreNeutral) {
  // The reports are not compared here; this test looks only at the returned values.
  test::CapturingAssertSink sink;
  LabelNode node("n");
  TreeControl tree(nullptr);
  ListControl list(nullptr);
  ListBox box(nullptr);
  EditBox edit(nullptr);

  EXPECT_FALSE(tree.selectNode(node));
  // Neutral answers take the form of the result type: null for a node, zero for a count, an empty
  // optional for a position and an empty string for a text.
  EXPECT_EQ(tree.selectedNode(), nullptr);
  EXPECT_FALSE(tree.isEnabled());
  EXPECT_FALSE(tree.isVisible());
  EXPECT_EQ(edit.getText(), "");
  EXPECT_EQ(list.getItemCount(), 0U);
  EXPECT_EQ(list.getColumnCount(), 0U);
  EXPECT_TRUE(list.getSelectedItems().empty());
  EXPECT_EQ(list.getSelectionMark(), std::nullopt);
  // The exception among the yes-or-no answers: a list without a native claims report style.
  // Operations that insist on that style are therefore not refused for the style, and the table
  // above expects them to report the absent interface instead.
  EXPECT_TRUE(list.isUsingReportStyle());
  EXPECT_EQ(box.getSelectedItemCount(), 0U);
  EXPECT_EQ(box.getSelectedItem(), std::nullopt);
  EXPECT_EQ(box.getItemText(0), "");
}

TEST(UiWrapperWithoutNativeTest, ExistenceQueryAnswersFalseWithoutReport) {
  test::CapturingAssertSink sink;
  // Asking whether a control exists is a legitimate question without a native, so false is a
  // normal answer and must not be reported.
  Button button(nullptr, true);
  EXPECT_FALSE(button.exists());
  EXPECT_TRUE(sink.reports().empty());
}

// The queries the native asks while painting raise the events; without handlers they answer
// what the control shows by default, with several handlers the last one's answer counts.
TEST(UiWrapperQueryTest, QueriesAnswerDefaultsWithoutHandlersAndTheLastHandlerOtherwise) {
  // Stays in place for the whole test, since the last line expects that no query reported
  // anything, even though both controls lack a native.
  test::CapturingAssertSink sink;
  LabelNode node("n");
  TreeControl tree(nullptr);
  ListControl list(nullptr);
  // Row 2, column 1. The two differ, so the text "2:1" expected below would reveal swapped values.
  ItemInfo const cell{2, 1};

  // This first block must run before any handler is added, as it records the defaults. An unset
  // colour is an empty optional, which differs from a colour whose value is zero.
  EXPECT_EQ(tree.nodeTextGet(node), "");
  EXPECT_FALSE(tree.nodeBoldGet(node));
  EXPECT_EQ(tree.nodeColourGet(node), std::nullopt);
  EXPECT_EQ(tree.nodeImageGet(node), Guid{});
  EXPECT_EQ(list.columnHeaderTextGet(0), "");
  EXPECT_EQ(list.itemTextGet(cell), "");
  EXPECT_EQ(list.itemStyleGet(cell), ItemStyle{});
  EXPECT_FALSE(list.isRowRelated(0));
  // Column names are shown unless a handler says otherwise, so this default is true while the
  // other yes-or-no queries default to false.
  EXPECT_TRUE(list.isColumnNameShown(0));

  tree.nodeText += [](auto&, node::NodeInterface const&) { return std::string("first"); };
  // Appended second, so its answer replaces "first". The cast is to a reference and would throw
  // for a node that does not carry a Label.
  tree.nodeText += [](auto&, node::NodeInterface const& n) { return dynamic_cast<Label const&>(n).name; };
  tree.nodeColour +=
      [](auto&, node::NodeInterface const&) { return std::optional(attr::Colour{0x3333FFFFU}); };
  tree.nodeImageFunctionSet([](node::NodeInterface const&) { return Guid(1, 0, 0, {}); });
  // Setting the image function twice must leave the second one in effect, in line with the rule
  // for events that the last answer counts.
  tree.nodeImageFunctionSet([](node::NodeInterface const&) { return Guid(2, 0, 0, {}); });
  list.itemText += [](auto&, ItemInfo const& item) {
    return std::to_string(item.rowOrZero()) + ":" + std::to_string(item.columnOrZero());
  };
  list.itemStyle += [](auto&, ItemInfo const&) {
    ItemStyle style;
    style.boldSet(true);
    return style;
  };
  // Hides the name of column 0 only. Checking columns 0 and 1 afterwards shows that the column
  // number reaches the handler and that its answer overrides the default of true.
  list.columnNameShown += [](auto&, std::size_t column) { return column != 0; };

  // The node's own name rather than "first" proves that the later handler decides.
  EXPECT_EQ(tree.nodeTextGet(node), "n");
  EXPECT_EQ(tree.nodeColourGet(node), attr::Colour{0x3333FFFFU});
  EXPECT_EQ(tree.nodeImageGet(node), Guid(2, 0, 0, {}));
  EXPECT_EQ(list.itemTextGet(cell), "2:1");
  EXPECT_TRUE(list.itemStyleGet(cell).isBold());
  EXPECT_FALSE(list.isColumnNameShown(0));
  EXPECT_TRUE(list.isColumnNameShown(1));
  EXPECT_TRUE(sink.reports().empty());
}

}  // namespace
}  // namespace qor::ui
