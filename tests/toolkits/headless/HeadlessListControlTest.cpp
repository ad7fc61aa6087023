/*
 * Drives the headless list control from both sides: program commands go through list.control,
 * while user actions such as clicks and menu choices go through native(). Handlers installed by
 * the fixture turn what the wrapper raises into short strings in events. takeEvents() hands these
 * over and empties the record, so an expectation covers only the steps since the previous take.
 * The tests start from five rows and three columns with an empty call log.
 */
#include "QorIssueUi/Headless/HeadlessControl.h"
#include "QorIssueUi/Resource/Image/Image.h"
#include "QorIssueUi/Resource/Image/ImageAttributes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace qor::ui::headless {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A virtual list on the headless toolkit whose selection events are recorded as "+2" (selected)
// and "-1" (deselected), and whose edit-on-select queries as "edit(row,column)".
class HeadlessListControlTest : public ::testing::Test {
 protected:
  HeadlessListControlTest() {
    list.control->itemSelected +=
        [this](auto&, ItemInfo const& item) { events.push_back("+" + std::to_string(item.rowOrZero())); };
    list.control->itemDeselected +=
        [this](auto&, ItemInfo const& item) { events.push_back("-" + std::to_string(item.rowOrZero())); };
    // The answer is read from editHandled at the moment of the query, so a test can change it
    // between two clicks without installing another handler.
    list.control->editOnSelect += [this](auto&, ItemInfo const& item, bool flag) {
      events.push_back("edit(" + std::to_string(item.rowOrZero()) + "," +
                       std::to_string(item.columnOrZero()) + (flag ? ",true)" : ")"));
      return editHandled;
    };
    native().setItemAndColumnCounts(5, 3);
    // Sizing the list is itself a logged call. Clearing the log here lets the tests compare
    // calls() with just their own commands.
    native().clearCalls();
  }

  HeadlessListControl& native() { return *list.native; }
  std::vector<std::string> takeEvents() { return std::exchange(events, {}); }
  std::vector<std::size_t> selected() const { return list.control->getSelectedItems(); }

  // Declared before the list and therefore destroyed after it, since the handlers held by the list
  // capture this and write here.
  std::vector<std::string> events;
  bool editHandled = false;
  HeadlessControl<ListControl, HeadlessListControl> list = makeHeadlessListControl();
};

// The third argument decides between replacing the selection (false) and adding to it (true); the
// second selects or deselects. Rows that keep their state raise nothing.
TEST_F(HeadlessListControlTest, SelectItemsRaisesOneEventPerChangedRowLosersFirst) {
  list.control->selectItems({1, 3}, true, false);
  EXPECT_THAT(takeEvents(), ElementsAre("+1", "+3"));
  EXPECT_EQ(list.control->getSelectionMark(), 3U);

  // Rows 1 and 3 are selected at this point. Row 3 is in the new set too and stays silent, row 1
  // is lost and row 0 gained, so the loss comes first and then the gain.
  list.control->selectItems({3, 0}, true, false);
  EXPECT_THAT(takeEvents(), ElementsAre("-1", "+0"));
  EXPECT_THAT(selected(), ElementsAre(0, 3));
  EXPECT_EQ(list.control->getSelectionMark(), 0U);  // the row selected last, in the order given

  list.control->selectItem(4, true, true);
  EXPECT_THAT(takeEvents(), ElementsAre("+4"));

  list.control->selectItem(0, false, false);
  EXPECT_THAT(takeEvents(), ElementsAre("-0"));
  EXPECT_EQ(list.control->getSelectionMark(), 4U);  // deselecting keeps the mark

  list.control->selectItems({7}, true, true);  // past the end: ignored
  EXPECT_THAT(takeEvents(), IsEmpty());
  EXPECT_EQ(list.control->getSelectedItemCount(), 2U);

  // Rows 3 and 4 are selected before this call. The request boils down to 2 and 4: the second 2
  // and the second 4 are repeats and 7 is past the end. Row 3 goes, row 2 comes, and row 4 stays
  // without an event but becomes the mark as the last one left.
  list.control->selectItems({2, 4, 2, 7, 4}, true, false);  // repeats count once, where first given
  EXPECT_THAT(takeEvents(), ElementsAre("-3", "+2"));
  EXPECT_THAT(selected(), ElementsAre(2, 4));
  EXPECT_EQ(list.control->getSelectionMark(), 4U);
}

TEST_F(HeadlessListControlTest, DeselectItemRangeAndShrinkingTheCountDeselectWithEvents) {
  list.control->selectItems({0, 2, 4}, true, false);
  takeEvents();

  // Both ends of the range belong to it: 0 to 2 takes row 2 along. Row 1 lies inside but was not
  // selected, so it raises no event.
  list.control->deselectItemRange(0, 2);
  EXPECT_THAT(takeEvents(), ElementsAre("-0", "-2"));
  EXPECT_EQ(list.control->getSelectionMark(), 4U);

  // Three rows leave 0 to 2, so the selected row 4 is cut off. It is reported as deselected, and
  // the mark that pointed at it becomes empty.
  list.control->setItemCount(3);
  EXPECT_THAT(takeEvents(), ElementsAre("-4"));
  EXPECT_THAT(selected(), IsEmpty());
  EXPECT_EQ(list.control->getSelectionMark(), std::nullopt);
  EXPECT_EQ(list.control->getItemCount(), 3U);
}

// One click and its outcome: the selection before it, the cell clicked, the answer the
// edit-on-select handler gives, then the events expected and the selection left behind.
struct ClickCase {
  std::string name;
  std::vector<std::size_t> before;
  std::size_t row;
  std::size_t column;
  bool editHandled;
  std::vector<std::string> events;
  std::vector<std::size_t> after;
};

// A click on a selected row asks editOnSelect first. If the answer is true the selection stays
// whole; if false the row ends up as the only one selected. For {1, 2} and a click on row 2 that
// means one "-1" and no "+2", because row 2 never lost its selection. A click on row 9 of 5
// empties the selection.
TEST_F(HeadlessListControlTest, ClickSelectsTheRowAloneOrAsksEditOnSelectOnASelectedRow) {
  std::vector<ClickCase> const cases{
      {"unselected row", {1, 2}, 3, 0, false, {"-1", "-2", "+3"}, {3}},
      {"selected row, handled", {1, 2}, 2, 1, true, {"edit(2,1)"}, {1, 2}},
      {"selected row, not handled", {1, 2}, 2, 1, false, {"edit(2,1)", "-1"}, {2}},
      {"only selected row", {2}, 2, 0, false, {"edit(2,0)"}, {2}},
      {"below the last row", {1, 2}, 9, 0, false, {"-1", "-2"}, {}},
  };
  for (ClickCase const& c : cases) {
    SCOPED_TRACE(c.name);
    list.control->selectItems(c.before, true, false);
    // Drops the events of the setup, and those of the clean-up at the end of the previous case.
    takeEvents();
    editHandled = c.editHandled;

    EXPECT_TRUE(native().click(c.row, c.column));

    EXPECT_EQ(takeEvents(), c.events);
    EXPECT_EQ(selected(), c.after);
    // Covers all five rows, so the next case starts with nothing selected whatever this one left.
    list.control->deselectItemRange(0, 4);
  }
}

TEST_F(HeadlessListControlTest, CtrlAndShiftClicksExtendTheSelectionFromTheMark) {
  native().click(1);
  // Adds row 3 to row 1 and moves the mark there, which makes row 3 the anchor of the shift click
  // below.
  native().ctrlClick(3);
  EXPECT_THAT(selected(), ElementsAre(1, 3));
  takeEvents();

  // The range 3 to 4 replaces the selection: row 1 drops out, row 3 stays silently and row 4 is
  // new. The mark remains at 3, so a further shift click would extend from the same row.
  native().shiftClick(4);  // from the mark 3
  EXPECT_THAT(takeEvents(), ElementsAre("-1", "+4"));
  EXPECT_THAT(selected(), ElementsAre(3, 4));
  EXPECT_EQ(list.control->getSelectionMark(), 3U);

  native().ctrlClick(3);
  EXPECT_THAT(takeEvents(), ElementsAre("-3"));
  EXPECT_THAT(native().calls(), IsEmpty());  // user actions are not the program's calls
}

TEST_F(HeadlessListControlTest, RightClickSelectsTheRowAndKeepsTheMenuForTheChoice) {
  std::vector<std::string> chosen;
  list.control->contextMenu += [](auto&, ItemInfo const& item, PopupMenu& menu) {
    MenuEntry mark(10, "Mark");
    mark.vSubEntryAdd(MenuEntry(11, "Read"));
    mark.vSubEntryAdd(MenuEntry(12, "Unread", false, true));
    menu.iMenuElemAdd(std::move(mark));
    menu.iMenuElemAdd(MenuEntry(20, "Row " + std::to_string(item.rowOrZero())));
  };
  list.control->contextMenuItemSelected += [&](auto&, ItemInfo const& item, int id) {
    chosen.push_back(std::to_string(item.rowOrZero()) + "," + std::to_string(item.columnOrZero()) + ":" +
                     std::to_string(id));
  };
  list.control->selectItems({0}, true, false);
  takeEvents();

  // The right click selects row 2 alone before the menu is handed back, and the menu then stays
  // current until an entry is chosen.
  PopupMenu const* const menu = native().rightClick(2, 1);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->entries().at(1).text(), "Row 2");
  EXPECT_THAT(takeEvents(), ElementsAre("-0", "+2"));
  // A disabled entry is refused without closing the menu, otherwise the choice of entry 11 on the
  // next line could not succeed. Entry 11 sits in the submenu of "Mark", so nested entries are
  // found by id as well.
  EXPECT_FALSE(native().chooseMenuEntry(12));  // disabled
  EXPECT_TRUE(native().chooseMenuEntry(11));
  EXPECT_EQ(native().currentMenu(), nullptr);

  // Row and column are those of the right click, 2 and 1, followed by the chosen id. The refused
  // entry 12 left no trace.
  EXPECT_THAT(chosen, ElementsAre("2,1:11"));
}

// Each handler shows up in the rendered text: an empty header for column 0, ">" for the selected
// row, "*" for the bold one, "~" for the related one, and "[img 16x16]" where the owner draws.
TEST_F(HeadlessListControlTest, RenderAsksForEverythingAndPaintsTheOwnerDrawnCells) {
  native().setItemAndColumnCounts(3, 3);
  list.control->setColumnWidthInPixels(0, 18);
  list.control->columnHeaderText += [](auto&, std::size_t column) { return "H" + std::to_string(column); };
  list.control->columnNameShown += [](auto&, std::size_t column) { return column != 0; };
  list.control->itemText += [](auto&, ItemInfo const& item) {
    return item.columnOrZero() == 0
               ? std::string()
               : "r" + std::to_string(item.rowOrZero()) + "c" + std::to_string(item.columnOrZero());
  };
  list.control->itemStyle += [](auto&, ItemInfo const& item) {
    ItemStyle style;
    style.boldSet(item.rowOrZero() == 1);
    return style;
  };
  list.control->rowRelated += [](auto&, std::size_t row) { return row == 2; };
  list.control->ownerDraw += [](auto&, OwnerDrawData const& data) {
    std::optional<Rect> const cell = data.cellRectangleGet(0);
    if (data.item().rowOrZero() == 0 && cell && data.surface() != nullptr) {
      ImageAttributes attributes;
      attributes.boInterfaceCreate();
      // The range starts and ends at the colour the image is filled with, so every pixel counts as
      // transparent. That is why opaquePixels is 0 below although the drawing call is recorded.
      attributes.vTransparencySet(attr::Colour{0xFFFFFFFFU}, attr::Colour{0xFFFFFFFFU});
      data.surface()->drawImage(Image::filled(16, 16, attr::Colour{0xFFFFFFFFU}), *cell, attributes);
    }
  };
  list.control->selectItem(1, true, false);

  EXPECT_EQ(native().render(),
            "     | H1 | H2\n"
            "    [img 16x16] | r0c1 | r0c2\n"
            ">*   | r1c1 | r1c2\n"
            "  ~  | r2c1 | r2c2\n");
  EXPECT_THAT(native().surface().calls(),
              ElementsAre("drawImage(16x16,at 0,0 18x20,transparent #FFFFFFFF..#FFFFFFFF)"));
  EXPECT_EQ(native().surface().drawnImages().at(0).opaquePixels, 0);
  // The left edge is the 18 pixels of column 0, the top is two rows of 20, and 100 is the width of
  // a column for which none was set.
  EXPECT_EQ(native().cellRectangle(2, 1), (Rect{18, 40, 100, 20}));
  EXPECT_EQ(native().cellRectangle(3, 0), std::nullopt);
}

TEST_F(HeadlessListControlTest, CallLogRecordsTheProgramsCommands) {
  list.control->setItemCount(3);
  list.control->selectItems({0, 2}, true, false);
  list.control->selectItem(1, true, true);
  list.control->selectItem(1, false, false);
  list.control->deselectItemRange(0, 2);
  list.control->ensureThatItemIsVisible(2);
  list.control->redrawAllItems();
  list.control->setColumnWidthInPixels(1, 18);
  list.control->enableSorting(true);
  list.control->setItemAndColumnCounts(4, 9);

  // The log names the native operation, not the wrapper's method: setItemCount also brings an
  // invalidate, selectItem with add becomes "selectItems(1,add)", and selectItem with false
  // becomes "deselectItems(1)".
  EXPECT_THAT(native().calls(),
              ElementsAre("setItemCount(3)", "invalidate(false,false)", "selectItems(0,2)",
                          "selectItems(1,add)", "deselectItems(1)", "deselectItemRange(0,2)",
                          "ensureThatItemIsVisible(2)", "redrawAllItems()", "setColumnWidthInPixels(1,18)",
                          "enableSorting(true)", "setItemAndColumnCounts(4,9)"));
  EXPECT_EQ(native().lastEnsuredVisible(), 2U);
  EXPECT_EQ(native().columnWidth(1), 18);
  EXPECT_TRUE(native().isSortingEnabled());
  EXPECT_EQ(list.control->getColumnCount(), 9U);
}

TEST_F(HeadlessListControlTest, HandlerChangingTheSelectionInsideAnEventIsSeenByTheRest) {
  // A handler that reacts to a selection by selecting more, as a program may do re-entrantly.
  list.control->itemSelected += [this](auto&, ItemInfo const& item) {
    if (item.rowOrZero() == 0) {
      list.control->selectItem(4, true, true);
    }
  };

  list.control->selectItems({0, 1}, true, false);

  // The fixture's handler was added first, so "+0" is recorded before the second handler selects
  // row 4. The outer call then goes on with row 1 without dropping row 4, and sets the mark last,
  // to 1 and not 4.
  EXPECT_THAT(takeEvents(), ElementsAre("+0", "+4", "+1"));
  EXPECT_THAT(selected(), ElementsAre(0, 1, 4));
  EXPECT_EQ(list.control->getSelectionMark(), 1U);
}

}  // namespace
}  // namespace qor::ui::headless
