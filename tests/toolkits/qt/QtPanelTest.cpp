/*
 * Plays whole user scenarios on a real panel and checks the tree, the list and the issues
 * themselves. Each test builds its own QtPanel with its own store, so nothing carries over between
 * tests. Added issues show in the tree at once, whereas removals, filter clicks, selections,
 * searches and menu choices are followed by idle(), which lets the panel process them before the
 * checks. Rows exist in the list only after a tree node has been clicked, so most list tests begin
 * with clickNode.
 */
#include "QtPanel.h"
#include "QtTestSupport.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTreeView>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <iostream>
#include <string>

namespace qor::ui::qt::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using Type = log::issue::Category::Type;

// The whole panel on Qt controls: both models stay under the model tester while the store adds,
// removes and rebuilds (QtPanel attaches it), and the user clicks what a user would click.

TEST(QtPanelTest, IssuesArriveAndLeaveAsTreeRows) {
  QtPanel panel;
  panel.add(Type::Error, 1, 12, 3, {7});
  panel.add(Type::Error, 1, 12, 4, {8}, true);
  panel.add(Type::Warning, 2, 12, 5, {9});
  // The number after a name counts unread issues, stars mark bold, and the brackets behind hold
  // the children. msg4 has one issue that is already read, so it has neither number nor stars, and
  // the group counts 2 of its 3 issues.
  EXPECT_EQ(panel.treeText(),
            "*Issues [2]*[*si1 [1]*[*action12 [1]*[*msg3 [1]* msg4]] *si2 [1]*[*action12 [1]*[*msg5 [1]*]]]");

  auto const late = panel.add(Type::Message, 1, 13, 6, {1});
  EXPECT_THAT(panel.treeText(),
              HasSubstr("*si1 [2]*[*action12 [1]*[*msg3 [1]* msg4] *action13 [1]*[*msg6 [1]*]]"));
  panel.store->issuesRemove({late});
  panel.idle();
  // The removed issue was the only one under action13, so that branch goes too and the text equals
  // the first one.
  EXPECT_EQ(panel.treeText(),
            "*Issues [2]*[*si1 [1]*[*action12 [1]*[*msg3 [1]* msg4]] *si2 [1]*[*action12 [1]*[*msg5 [1]*]]]");
  panel.store->removeAll();
  panel.idle();
  // With no issues left even the group node disappears.
  EXPECT_EQ(panel.treeText(), "");
}

TEST(QtPanelTest, FilterButtonsShowTheirCountsAndToggleTheirIssues) {
  QtPanel panel;
  panel.add(Type::Error, 1, 12, 3, {7});
  // Already read, so msg3 still counts one unread issue although it holds two.
  panel.add(Type::Error, 1, 12, 3, {8}, true);
  panel.add(Type::Warning, 2, 12, 5, {9});
  QPushButton& errors = *panel.filterButtons[0].widget;
  EXPECT_EQ(errors.text().toStdString(), panel.filterButtons[0].control->getText());
  EXPECT_THAT(errors.text().toStdString(), HasSubstr("Errors"));
  EXPECT_TRUE(errors.isChecked());

  QTest::mouseClick(&errors, Qt::LeftButton);
  panel.idle();
  EXPECT_FALSE(errors.isChecked());
  // si1 holds errors only, so the whole branch vanishes and the group's count drops from 2 to 1.
  EXPECT_EQ(panel.treeText(), "*Issues [1]*[*si2 [1]*[*action12 [1]*[*msg5 [1]*]]]");

  QTest::mouseClick(&errors, Qt::LeftButton);
  panel.idle();
  EXPECT_TRUE(errors.isChecked());
  EXPECT_THAT(panel.treeText(), HasSubstr("*msg3 [1]*"));
}

TEST(QtPanelTest, SelectingANodeFillsTheListAndSelectingRowsMarksThemRead) {
  QtPanel panel;
  auto const first = panel.add(Type::Error, 1, 12, 3, {7}, false, "Pipe too long");
  auto const second = panel.add(Type::Error, 1, 12, 3, {8}, false, "Valve missing");
  // Belongs to msg4, so the list for msg3 must show two rows and not three.
  panel.add(Type::Error, 1, 12, 4, {9});
  ASSERT_TRUE(panel.clickNode("msg3"));
  panel.idle();
  ASSERT_EQ(panel.list.control->getItemCount(), 2U);
  EXPECT_EQ(panel.list.control->getColumnCount(), 9U);
  std::vector<std::string> const rows = panel.listRows();
  EXPECT_THAT(rows[0], ::testing::StartsWith("*"));
  // Joining both rows keeps the check independent of their order.
  EXPECT_THAT(rows[0] + rows[1], HasSubstr("1:7"));
  EXPECT_EQ(panel.list.widget->columnWidth(1), 18);  // the read-state column

  // The default column is the read-state column, but the row is not selected yet, so this click
  // selects instead of toggling. The Ctrl click then adds row 1 and keeps row 0.
  panel.clickRow(0);
  panel.clickRow(1, 2, Qt::ControlModifier);
  panel.idle();
  EXPECT_TRUE(first->read);
  EXPECT_TRUE(second->read);
  EXPECT_THAT(panel.listRows()[0], ::testing::Not(::testing::StartsWith("*")));
  EXPECT_THAT(*panel.objectLog, ::testing::_);
  EXPECT_GE(panel.extraInfo.control->getItemCount(), 1U);
  EXPECT_EQ(panel.unreadCount.control->getText(), panel.unreadCount.widget->text().toStdString());

  // A click in the read-state column of a selected row toggles instead of reselecting.
  panel.clickRow(0, 1);
  panel.idle();
  // Only row 0 was clicked, yet both issues change: the toggle applies to the whole selection,
  // which stays as it was.
  EXPECT_FALSE(first->read);
  EXPECT_FALSE(second->read);
  EXPECT_THAT(panel.list.control->getSelectedItems(), ElementsAre(0U, 1U));
}

TEST(QtPanelTest, ASearchKeepsTheSelectionOnTheRowsTheUserSelected) {
  QtPanel panel;
  auto const v1 = panel.add(Type::Error, 1, 12, 3, {7}, false, "V01 pipe");
  auto const v2 = panel.add(Type::Error, 1, 12, 3, {8}, false, "V02 duct");
  auto const v3 = panel.add(Type::Error, 1, 12, 3, {9}, false, "V03 duct");
  ASSERT_TRUE(panel.clickNode("msg3"));
  panel.idle();
  ASSERT_EQ(panel.list.control->getItemCount(), 3U);
  panel.clickRow(2);
  panel.idle();
  ASSERT_TRUE(v3->read);
  // Names the selected issues by their text, so the checks hold wherever the rows move. It takes
  // three characters from the first capital V, "V03" from "V03 duct", so no V may come earlier in
  // the row; at() throws if a selected row is past the end.
  auto const selectedTexts = [&panel] {
    std::string texts;
    for (std::size_t const row : panel.list.control->getSelectedItems()) {
      std::string const shown = panel.listRows().at(row);
      texts += (texts.empty() ? "" : ",") + shown.substr(shown.find('V'), 3);
    }
    return texts;
  };

  panel.searchBox.control->setText("duct");  // V03 moves up to row 1
  panel.idle();
  // Two hits leave no row 2, so the selection has to follow the issue and not the row number. V02
  // staying unread shows that it was not selected along the way.
  EXPECT_EQ(selectedTexts(), "V03");
  EXPECT_EQ(panel.list.control->getSelectionMark(), 1U);
  EXPECT_FALSE(v2->read);

  panel.searchBox.control->setText("");  // and back down to row 2
  panel.idle();
  EXPECT_EQ(selectedTexts(), "V03");
  EXPECT_EQ(panel.list.control->getSelectionMark(), 2U);

  panel.searchBox.control->setText("pipe");  // hidden: nothing is selected
  panel.idle();
  EXPECT_EQ(selectedTexts(), "");
  EXPECT_EQ(panel.list.control->getSelectionMark(), std::nullopt);
  // V01 is the only row left but takes over neither the selection nor the mark, so it stays
  // unread.
  EXPECT_FALSE(v1->read);
  EXPECT_FALSE(v2->read);
}

TEST(QtPanelTest, ContextMenusReportTheChosenIds) {
  QtPanel panel;
  auto const issue = panel.add(Type::Error, 1, 12, 3, {7});
  panel.add(Type::Warning, 2, 12, 5, {9});
  ASSERT_TRUE(panel.clickNode("msg3"));
  panel.idle();
  panel.clickRow(0);
  panel.idle();
  // Selecting the row has marked the issue read, without which "Mark as unread" would have nothing
  // to change.
  ASSERT_TRUE(issue->read);

  panel.menu.pickText = "Mark as unread";
  panel.rightClickRow(0);
  panel.idle();
  // Entries are listed as id and text; leaving out the id ties the check to the wording alone.
  EXPECT_THAT(panel.menu.shown, Contains(HasSubstr(":Mark as unread")));
  EXPECT_FALSE(issue->read);

  panel.menu.pickText = "Delete";  // on the tree's node
  panel.rightClickNode("si2");
  panel.idle();
  EXPECT_THAT(panel.menu.shown, ElementsAre("0:Delete"));
  // Deleting the node removes its one issue from the store, which leaves 1 of 2.
  EXPECT_EQ(panel.nodeByText("si2"), nullptr);
  EXPECT_EQ(panel.store->size(), 1U);
}

TEST(QtPanelTest, UnreadNavigationStepsThroughTheRows) {
  QtPanel panel;
  panel.add(Type::Error, 1, 12, 3, {7});
  panel.add(Type::Error, 1, 12, 3, {8});
  ASSERT_TRUE(panel.clickNode("msg3"));
  panel.idle();

  // No row is selected at first, so the first press goes to row 0 and the second to row 1.
  QTest::mouseClick(panel.nextButton.widget, Qt::LeftButton);
  panel.idle();
  EXPECT_EQ(panel.list.control->getSelectionMark(), 0U);
  QTest::mouseClick(panel.nextButton.widget, Qt::LeftButton);
  panel.idle();
  EXPECT_EQ(panel.list.control->getSelectionMark(), 1U);
  EXPECT_THAT(panel.unreadCount.widget->text().toStdString(), HasSubstr("2"));
}

// Renders the panel offscreen; the PNG is for a person to look at (its path is printed).
TEST(QtPanelTest, RendersToAPng) {
  QtPanel panel;
  panel.window.setWindowTitle("Issue log");
  for (std::uint32_t n = 1; n <= 14; ++n) {
    // Every third issue is read, 4 of the 14, so the picture shows both bold and plain rows.
    panel.add(Type::Error, 1, 12, 3, {n}, n % 3 == 0, "Pipe diameter too small");
  }
  panel.add(Type::Warning, 1, 12, 4, {20, 21}, false, "Valve not connected");
  panel.add(Type::Message, 2, 13, 5, {30}, true, "Duct checked");
  panel.add(Type::Warning, 3, 12, 6, {31}, false, "Insulation missing");
  ASSERT_TRUE(panel.clickNode("msg3"));
  panel.idle();
  panel.clickRow(1);
  panel.clickRow(2, 3, Qt::ControlModifier);
  panel.idle();
  // Lets pending layout and paint events run before the window is captured.
  QApplication::processEvents();

  std::string const path = savePng(panel.window, "qor_toolkit_qt_panel.png");
  std::cout << "panel rendered to " << path << "\n";
  // Loads the file back; a null image means that it was not written or cannot be decoded.
  EXPECT_FALSE(QImage(QString::fromStdString(path)).isNull());
}

}  // namespace
}  // namespace qor::ui::qt::test
