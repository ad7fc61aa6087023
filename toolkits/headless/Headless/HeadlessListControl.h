#pragma once

#include "QorIssueUi/Headless/HeadlessDrawingSurface.h"
#include "QorIssueUi/Headless/HeadlessWindowBase.h"
#include "QorIssueUi/Qor/Ui/ItemInfo.h"
#include "QorIssueUi/Qor/Ui/ListControlNativeInterface.h"
#include "QorIssueUi/Qor/Ui/PopupMenu.h"
#include "QorIssueUi/Qor/Ui/Rect.h"

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace qor::ui {
class ListControl;
}  // namespace qor::ui

namespace qor::ui::headless {

// An in-memory report list in virtual mode, as a desktop one behaves: it keeps the row and column
// counts, the selection, the selection mark, column widths and the sorting flag, and asks the
// wrapper for every header, text, style, related-row flag and owner draw when it renders.
//
// Selection events are raised synchronously, one per row whose state changes, the selection
// updated row by row: first itemDeselected for every row that loses the selection (ascending),
// then itemSelected for every row that gains it (in the order given). The selection mark is the
// row last selected, by the program or the user; deselecting keeps it. Shrinking the row count
// deselects the rows cut off (with events) and drops a mark beyond the end. Rows at or past the
// row count are ignored by every operation.
//
// Call log: "setItemCount(3)", "setItemAndColumnCounts(3,9)", "selectItems(0,2)",
// "selectItems(4,add)", "deselectItems(1)", "deselectItemRange(0,4)", "ensureThatItemIsVisible(2)",
// "redrawAllItems()", "setColumnWidthInPixels(1,18)", "enableSorting(true)", plus the window calls.
class HeadlessListControl final : public HeadlessWindowBase<ListControlNativeInterface> {
 public:
  static constexpr int kDefaultColumnWidth = 100;
  static constexpr int kRowHeight = 20;

  // ListControlNativeInterface
  void attachListControl(ListControl& control) override;
  [[nodiscard]] bool isUsingReportStyle() const override { return m_reportStyle; }
  void setItemCount(std::size_t count) override;
  void setItemAndColumnCounts(std::size_t items, std::size_t columns) override;
  [[nodiscard]] std::size_t getItemCount() const override { return exists() ? m_itemCount : 0; }
  [[nodiscard]] std::size_t getColumnCount() const override { return exists() ? m_columnCount : 0; }
  [[nodiscard]] std::size_t getSelectedItemCount() const override { return m_selection.size(); }
  [[nodiscard]] std::vector<std::size_t> getSelectedItems() const override;
  [[nodiscard]] std::optional<std::size_t> getSelectionMark() const override { return m_selectionMark; }
  void selectItems(std::vector<std::size_t> const& rows, bool select, bool addToSelection) override;
  void deselectItemRange(std::size_t first, std::size_t last) override;
  void ensureThatItemIsVisible(std::size_t row) override;
  void redrawAllItems() override;
  void setColumnWidthInPixels(std::size_t column, int width) override;
  void enableSorting(bool enable) override;

  void destroy() override;

  // Options.
  void reportStyleSet(bool reportStyle) { m_reportStyle = reportStyle; }

  // Inspection.
  [[nodiscard]] int columnWidth(std::size_t column) const;
  [[nodiscard]] bool isSortingEnabled() const { return m_sorting; }
  [[nodiscard]] std::optional<std::size_t> lastEnsuredVisible() const { return m_lastEnsuredVisible; }
  [[nodiscard]] int redrawCount() const { return m_redrawCount; }
  // Where the cell lies: columns side by side in their widths, rows kRowHeight high from y 0.
  // Nothing for a row or column that does not exist or a column of width 0.
  [[nodiscard]] std::optional<Rect> cellRectangle(std::size_t row, std::size_t column) const;

  // Paints every row: the header line, then one line per row. The header line is four spaces and
  // the column names joined by " | " (empty where the column name is not to be shown). A row line
  // is three marks (">" selected, "*" bold, "~" related; a space otherwise), a space and the cell
  // texts joined by " | "; a cell into which the owner draw painted an image starts with
  // "[img WxH]". The owner draw paints on surface(), which is cleared first.
  [[nodiscard]] std::string render() override;
  [[nodiscard]] HeadlessDrawingSurface const& surface() const { return m_surface; }

  using HeadlessWindowBase::click;
  // Simulated user actions (not logged); each answers false when it could not happen.
  // A click on a cell. On a row that is not selected: selects that row alone. On a selected row:
  // asks editOnSelect(cell, false) first; when that answers true the click is handled and the
  // selection stays, otherwise the row becomes the only selected one. A click below the last row
  // deselects everything. The mark moves to the clicked row.
  bool click(std::size_t row, std::size_t column = 0);
  // Toggles the row's selection, keeping the others; the mark moves to it.
  bool ctrlClick(std::size_t row);
  // Selects the rows from the mark (row 0 without one) to `row` alone; the mark stays.
  bool shiftClick(std::size_t row);
  // A right click on a cell: an unselected row is selected alone first, then contextMenu is
  // raised into a fresh menu that is kept for chooseMenuEntry. Below the last row the menu is
  // asked for with an empty ItemInfo.
  PopupMenu const* rightClick(std::size_t row, std::size_t column = 0);
  [[nodiscard]] PopupMenu const* currentMenu() const { return m_menu ? &*m_menu : nullptr; }
  // Chooses the enabled entry `id` of the kept menu: raises contextMenuItemSelected with the
  // right-clicked cell and closes the menu.
  bool chooseMenuEntry(int id);

 private:
  // Applies a new selection row by row with events (see the class comment).
  void changeSelection(std::set<std::size_t> const& lose, std::vector<std::size_t> const& gain);
  [[nodiscard]] bool isValidRow(std::size_t row) const { return row < m_itemCount; }
  void cutOffRowsFrom(std::size_t count);

  ListControl* m_control = nullptr;
  bool m_reportStyle = true;
  std::size_t m_itemCount = 0;
  std::size_t m_columnCount = 0;
  std::set<std::size_t> m_selection;
  std::optional<std::size_t> m_selectionMark;
  std::map<std::size_t, int> m_columnWidths;
  bool m_sorting = false;
  std::optional<std::size_t> m_lastEnsuredVisible;
  int m_redrawCount = 0;
  HeadlessDrawingSurface m_surface;
  std::optional<PopupMenu> m_menu;
  ItemInfo m_menuItem;
};

}  // namespace qor::ui::headless
