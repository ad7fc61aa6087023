/*
 * Runs the list control on a real QTableView. Program commands go through list.control, and user
 * input is simulated with QTest on the view's viewport at the centre of a cell. The fixture's
 * handlers supply the cell and header texts and record selection events, which takeEvents()
 * returns and clears. The fixture sets no row or column counts: a test sets them itself, and shows
 * the widget before it sends clicks or keys.
 */
#include "QorIssueUi/Qt/QtToolkit.h"
#include "QorIssueUi/Resource/Image/Image.h"
#include "QorIssueUi/Resource/Image/ImageAttributes.h"
#include "QtTestSupport.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace qor::ui::qt {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A missing row or column reads as 0 here, so handlers that may be called for a spot outside the
// rows test item.row before they use this name.
std::string cellName(ItemInfo const& item) {
  return "r" + std::to_string(item.rowOrZero()) + "c" + std::to_string(item.columnOrZero());
}

// A list control on Qt whose cells read "r<row>c<column>"; selection events are recorded as
// "selected(2)" / "deselected(0)".
class QtListControlTest : public ::testing::Test {
 protected:
  QtListControlTest() {
    list.control->itemText += [](auto&, ItemInfo const& item) { return cellName(item); };
    list.control->columnHeaderText +=
        [](auto&, std::size_t column) { return "col" + std::to_string(column); };
    list.control->itemSelected += [this](auto&, ItemInfo const& item) {
      events.push_back("selected(" + std::to_string(item.rowOrZero()) + ")");
    };
    list.control->itemDeselected += [this](auto&, ItemInfo const& item) {
      events.push_back("deselected(" + std::to_string(item.rowOrZero()) + ")");
    };
    // Context menus go to the picker: it notes the entries in menu.shown and answers with the id
    // in menu.pick, so no menu waits for a user.
    list.native->menuRunnerSet(menu.runner());
    list.widget->resize(400, 300);
  }

  std::vector<std::string> takeEvents() { return std::exchange(events, {}); }
  // visualRect answers in viewport coordinates, which is why the clicks are sent to the viewport
  // and not to the table itself. The cell has to be scrolled into view for its centre to be a
  // point that can be clicked.
  QPoint centreOf(int row, int column) const {
    return list.widget->visualRect(list.native->model()->index(row, column)).center();
  }
  void click(int row, int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::mouseClick(list.widget->viewport(), Qt::LeftButton, modifiers, centreOf(row, column));
  }

  QtControl<ListControl, QtListControl, QTableView> list = makeQtListControl();
  test::MenuPicker menu;
  std::vector<std::string> events;
};

TEST_F(QtListControlTest, CellsHeadersBoldAndRelatedRowsComeFromTheWrapper) {
  // Attached before the counts are set, so that the model is watched through all the size changes
  // of the test.
  test::ModelTester tester{list.native->model()};
  list.control->columnNameShown += [](auto&, std::size_t column) { return column != 1; };
  list.control->itemStyle += [](auto&, ItemInfo const& item) {
    ItemStyle style;
    style.boldSet(item.rowOrZero() == 1);
    return style;
  };
  list.control->rowRelated += [](auto&, std::size_t row) { return row == 2; };
  list.control->setItemAndColumnCounts(3, 3);

  QAbstractItemModel const& model = *list.native->model();
  EXPECT_EQ(test::rowOf(model, 2), "r2c0 | r2c1 | r2c2");
  EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "col0");
  EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "");  // the name is not to be shown
  EXPECT_TRUE(model.index(1, 2).data(Qt::FontRole).value<QFont>().bold());
  // A row that is not bold gives no font at all instead of a plain one, which leaves the view's
  // own font in force. The background of unrelated rows works the same way.
  EXPECT_FALSE(model.index(0, 2).data(Qt::FontRole).isValid());
  EXPECT_TRUE(model.index(2, 0).data(Qt::BackgroundRole).isValid());
  EXPECT_FALSE(model.index(1, 0).data(Qt::BackgroundRole).isValid());

  // The rows grow from 3 to 5, shrink to 1, and then rows and columns change in one call. Model
  // and wrapper must agree on 4 by 9 at the end.
  list.control->setItemCount(5);
  list.control->setItemCount(1);
  list.control->setItemAndColumnCounts(4, 9);
  list.control->redrawAllItems();
  EXPECT_EQ(model.rowCount(), 4);
  EXPECT_EQ(model.columnCount(), 9);
  EXPECT_EQ(list.control->getItemCount(), 4U);
  EXPECT_EQ(list.control->getColumnCount(), 9U);
}

TEST_F(QtListControlTest, ProgramSelectionRaisesOneEventPerChangedRow) {
  test::ModelTester tester{list.native->model()};
  list.control->setItemAndColumnCounts(6, 2);

  // Gains are raised in the order given, not by row number: 4 comes before 1, and 1 is the mark.
  list.control->selectItems({4, 1}, true, false);
  EXPECT_THAT(takeEvents(), ElementsAre("selected(4)", "selected(1)"));
  EXPECT_EQ(list.control->getSelectionMark(), 1U);

  // Rows 4 and 1 are selected before this call, and the request comes down to 1 and 2. Row 4 is
  // lost, row 1 stays silently and row 2 is gained.
  list.control->selectItems({1, 2, 9, 2, 1}, true, false);  // 9 is past the end; repeats count once
  EXPECT_THAT(takeEvents(), ElementsAre("deselected(4)", "selected(2)"));
  EXPECT_EQ(list.control->getSelectionMark(), 2U);  // the last row given, where first given
  list.control->selectItem(5, true, true);
  EXPECT_THAT(takeEvents(), ElementsAre("selected(5)"));
  list.control->selectItem(2, false, false);
  EXPECT_THAT(takeEvents(), ElementsAre("deselected(2)"));
  EXPECT_THAT(list.control->getSelectedItems(), ElementsAre(1U, 5U));
  EXPECT_EQ(list.control->getSelectionMark(), 5U);  // deselecting keeps the mark

  // Rows 1 and 5 are selected here. Only row 1 lies in the range, so there is one event and row 5
  // survives.
  list.control->deselectItemRange(0, 3);
  EXPECT_THAT(takeEvents(), ElementsAre("deselected(1)"));

  // Adds to the remaining row 5, which gives 0, 3 and 5 with the mark at 3. The smaller count
  // below therefore has two selected rows and the mark to remove.
  list.control->selectItems({0, 3}, true, true);
  takeEvents();
  list.control->setItemCount(2);  // cuts off row 3 and 5 and the mark
  EXPECT_THAT(takeEvents(), ElementsAre("deselected(3)", "deselected(5)"));
  EXPECT_THAT(list.control->getSelectedItems(), ElementsAre(0U));
  EXPECT_EQ(list.control->getSelectionMark(), std::nullopt);

  list.control->setItemAndColumnCounts(2, 4);  // a new column count keeps the selection
  EXPECT_THAT(list.control->getSelectedItems(), ElementsAre(0U));
  EXPECT_THAT(takeEvents(), IsEmpty());
}

// Clicks go through Qt's own selection handling, and the wrapper reports what changed there.
TEST_F(QtListControlTest, UserClicksSelectRowsAndMoveTheMark) {
  list.control->setItemAndColumnCounts(6, 2);
  list.widget->show();

  click(1, 0);
  EXPECT_THAT(takeEvents(), ElementsAre("selected(1)"));
  click(3, 1, Qt::ControlModifier);
  EXPECT_THAT(takeEvents(), ElementsAre("selected(3)"));
  click(4, 0, Qt::ShiftModifier);  // Qt extends from the last click and keeps the rest
  EXPECT_THAT(takeEvents(), ElementsAre("selected(4)"));
  EXPECT_THAT(list.control->getSelectedItems(), ElementsAre(1U, 3U, 4U));
  // The mark follows the shift click to row 4. The headless control differs: there a shift click
  // leaves the mark at the row it extends from.
  EXPECT_EQ(list.control->getSelectionMark(), 4U);
  // Without a modifier the key moves from row 4 to row 5 and selects it alone. The three losses
  // come in ascending order, then the gain. Keys go to the table itself, unlike the mouse clicks.
  QTest::keyClick(list.widget, Qt::Key_Down);
  EXPECT_THAT(takeEvents(), ElementsAre("deselected(1)", "deselected(3)", "deselected(4)", "selected(5)"));
}

TEST_F(QtListControlTest, AClickOnASelectedRowIsOfferedToEditOnSelectFirst) {
  list.control->setItemAndColumnCounts(4, 3);
  list.widget->show();
  std::vector<std::string> offered;
  // Claims the click for column 2 only, so the same row can be tried once with the click handled
  // and once without.
  list.control->editOnSelect += [&](auto&, ItemInfo const& item, bool flag) {
    offered.push_back(cellName(item) + (flag ? ",true" : ",false"));
    return item.columnOrZero() == 2;  // the read-state column
  };
  list.control->selectItems({0, 1}, true, false);
  takeEvents();

  click(2, 2);  // not selected: selects, nothing offered
  EXPECT_THAT(takeEvents(), ElementsAre("deselected(0)", "deselected(1)", "selected(2)"));
  // Rows 1 and 2 are selected again, so the next click on row 1 hits a selected row that has
  // company, and any change to the selection would show.
  list.control->selectItems({1, 2}, true, false);
  takeEvents();

  click(1, 2);  // handled: the selection stays
  EXPECT_THAT(takeEvents(), IsEmpty());
  EXPECT_THAT(list.control->getSelectedItems(), ElementsAre(1U, 2U));
  click(1, 0);  // not handled: the row becomes the only selected one
  EXPECT_THAT(takeEvents(), ElementsAre("deselected(2)"));
  // Just the two clicks on the selected row were offered. The first click, on the unselected row
  // 2, is missing here.
  EXPECT_THAT(offered, ElementsAre("r1c2,false", "r1c0,false"));
}

TEST_F(QtListControlTest, RightClickSelectsAnUnselectedRowAndReportsTheChosenIdWithTheCell) {
  list.control->setItemAndColumnCounts(3, 2);
  list.widget->show();
  std::vector<std::string> asked;
  std::vector<std::string> chosen;
  list.control->contextMenu += [&](auto&, ItemInfo const& item, PopupMenu& popup) {
    asked.push_back(item.row ? cellName(item) : "empty");
    popup.iMenuElemAdd(MenuEntry(1, "Mark as read"));
    popup.iMenuElemAdd(MenuEntry(2, "Mark as unread", false, true));
  };
  list.control->contextMenuItemSelected += [&](auto&, ItemInfo const& item, int id) {
    chosen.push_back((item.row ? cellName(item) : "empty") + ":" + std::to_string(id));
  };
  list.control->selectItems({0, 1}, true, false);
  takeEvents();

  menu.pick = 1;
  test::rightClick(*list.widget->viewport(), centreOf(1, 1));  // selected: the selection stays
  EXPECT_THAT(takeEvents(), IsEmpty());
  // Row 2 is outside the selection, so it becomes the only selected row before its menu is run.
  test::rightClick(*list.widget->viewport(), centreOf(2, 0));
  EXPECT_THAT(takeEvents(), ElementsAre("deselected(0)", "deselected(1)", "selected(2)"));
  menu.pick = 2;  // disabled: nothing to report
  // Three rows of 22 pixels end at about 66 below the top, so y = 250 is empty space inside the
  // 300 pixel high widget. The menu is still asked for, but with an item that has no row.
  test::rightClick(*list.widget->viewport(), QPoint(10, 250));
  EXPECT_THAT(asked, ElementsAre("r1c1", "r2c0", "empty"));
  EXPECT_THAT(chosen, ElementsAre("r1c1:1", "r2c0:1"));
  // Three menus were run and yet just two entries are listed, so the picker holds the entries of
  // the latest menu and does not collect them.
  EXPECT_THAT(menu.shown, ElementsAre("1:Mark as read", "2:Mark as unread (disabled)"));
}

TEST_F(QtListControlTest, OwnerDrawPaintsTheIconIntoItsCellLeavingTheTransparentColourOut) {
  list.control->setItemAndColumnCounts(2, 3);
  list.control->setColumnWidthInPixels(0, 40);
  attr::Colour const grey{0xC0C0C0FFU};
  Image icon = Image::filled(16, 16, attr::Colour{0xD02020FFU});
  for (int x = 0; x < 16; ++x) {
    icon.pixelSet(x, 0, grey);  // a transparent top line
  }
  std::vector<std::optional<Rect>> rects;
  list.control->ownerDraw += [&](auto&, OwnerDrawData const& data) {
    std::optional<Rect> const cell = data.cellRectangleGet(0);
    rects.push_back(cell);
    ImageAttributes attributes;
    attributes.boInterfaceCreate();
    // The range begins and ends with grey, so that single colour is left out and the red pixels
    // are painted.
    attributes.vTransparencySet(grey, grey);
    if (cell && data.surface() != nullptr) {
      data.surface()->drawImage(icon, *cell, attributes);
    }
  };
  list.widget->show();

  // Grabbing paints the viewport at once, so the ownerDraw handler has run and filled rects before
  // the checks below.
  QImage const shown = list.widget->viewport()->grab().toImage();

  ASSERT_FALSE(rects.empty());
  ASSERT_TRUE(rects.front().has_value());
  QRect const cell = list.widget->visualRect(list.native->model()->index(0, 0));
  EXPECT_EQ(*list.native->cellRectangle(0, 0), (Rect{cell.x(), cell.y(), cell.width(), cell.height()}));
  EXPECT_EQ(cell.width(), 40);
  // Centred, not enlarged: 16 x 16 in the middle of the 40 x 22 cell.
  QPoint const centre = cell.center();
  EXPECT_EQ(shown.pixelColor(centre), QColor(0xD0, 0x20, 0x20));
  EXPECT_NE(shown.pixelColor(centre.x(), centre.y() - 8), QColor(0xC0, 0xC0, 0xC0));  // the top line left out
  // A 16 pixel icon centred in 40 begins 12 pixels from the left. Two pixels in there is no red,
  // as there would be if the icon were stretched over the cell.
  EXPECT_NE(shown.pixelColor(cell.left() + 2, centre.y()), QColor(0xD0, 0x20, 0x20));
  EXPECT_EQ(list.native->cellRectangle(5, 0), std::nullopt);
}

// The limit is generous on purpose: 300 pixels hold about 14 rows of 22, which with 9 columns
// makes some 126 cells, and a cell may be asked for more than once. Asking for the whole list
// would take nine million calls.
TEST_F(QtListControlTest, AMillionRowsCostOnlyTheRowsShown) {
  int asked = 0;
  list.control->itemText += [&](auto&, ItemInfo const& item) {
    ++asked;
    return cellName(item);
  };
  list.control->setItemAndColumnCounts(1'000'000, 9);
  list.widget->show();
  QPixmap const top = list.widget->grab();
  EXPECT_LT(asked, 2000);

  // Starts the count afresh, so the second limit covers only the jump to the last row, its
  // selection and the repaint.
  asked = 0;
  list.control->ensureThatItemIsVisible(999'999);
  list.control->selectItem(999'999, true, false);
  QPixmap const bottom = list.widget->grab();
  EXPECT_LT(asked, 2000);
  EXPECT_THAT(list.control->getSelectedItems(), ElementsAre(999'999U));
  EXPECT_EQ(list.control->getSelectionMark(), 999'999U);
  EXPECT_EQ(list.native->cellRectangle(999'999, 0)->height, QtListControl::kRowHeight);
}

TEST_F(QtListControlTest, ColumnWidthsSetBeforeTheColumnsExistAreKept) {
  // No column exists yet, so the view has nothing to apply the width to. The control has to
  // remember the 18 pixels until column 2 appears with the next call.
  list.control->setColumnWidthInPixels(2, 18);
  list.control->setItemAndColumnCounts(1, 4);
  EXPECT_EQ(list.widget->columnWidth(2), 18);
  list.control->enableSorting(true);
  EXPECT_TRUE(list.native->isSortingEnabled());
}

}  // namespace
}  // namespace qor::ui::qt
