#pragma once

#include "QorIssueUi/Qor/Ui/ListControlNativeInterface.h"
#include "QorIssueUi/Qor/Ui/Rect.h"
#include "QorIssueUi/Qt/QtListDelegate.h"
#include "QorIssueUi/Qt/QtListModel.h"
#include "QorIssueUi/Qt/QtPopupMenu.h"
#include "QorIssueUi/Qt/QtTableView.h"
#include "QorIssueUi/Qt/QtWindowBase.h"

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

class QAbstractItemModel;
class QItemSelection;

namespace qor::ui {
class ListControl;
}  // namespace qor::ui

namespace qor::ui::qt {

// The report list in virtual mode over a QTableView (whole rows selected, extended selection,
// fixed row height, no row header) and a QtListModel.
//
// Selection protocol (as the headless list). Selection events are raised synchronously, one per
// row whose state changes: first itemDeselected for every row that loses the selection
// (ascending), then itemSelected for every row that gains it (in the order given by the program,
// ascending for the user's changes); Qt's selection already shows the new state when the events
// run. The selection mark is Qt's current row: the row last selected by the program, or the one
// the user last clicked or moved to; deselecting keeps it. Shrinking the row count deselects the
// rows cut off (with events) and drops a mark beyond the end. Rows at or past the row count are
// ignored by every operation.
//
// The user: a click on a row that is not selected selects it alone; a plain click on a selected
// row asks editOnSelect(cell, false) first, and when that answers true the click is handled and
// the selection stays (the read-state column toggles the read state this way); a right click
// selects an unselected row alone, raises contextMenu with the cell (an empty ItemInfo below the
// last row), shows the menu and raises contextMenuItemSelected with the chosen id.
//
// Owner draw: after a cell is painted, ownerDraw is raised for its row with a surface limited to
// that cell; the cell rectangles handed out are in viewport pixels.
class QtListControl final : public QtWindowBase<ListControlNativeInterface, QTableView> {
 public:
  static constexpr int kRowHeight = 22;

  QtListControl();
  ~QtListControl() override;

  // ListControlNativeInterface
  void attachListControl(ListControl& control) override;
  [[nodiscard]] bool isUsingReportStyle() const override { return true; }
  void setItemCount(std::size_t count) override;
  void setItemAndColumnCounts(std::size_t items, std::size_t columns) override;
  [[nodiscard]] std::size_t getItemCount() const override;
  [[nodiscard]] std::size_t getColumnCount() const override;
  [[nodiscard]] std::size_t getSelectedItemCount() const override;
  [[nodiscard]] std::vector<std::size_t> getSelectedItems() const override;
  [[nodiscard]] std::optional<std::size_t> getSelectionMark() const override;
  void selectItems(std::vector<std::size_t> const& rows, bool select, bool addToSelection) override;
  void deselectItemRange(std::size_t first, std::size_t last) override;
  void ensureThatItemIsVisible(std::size_t row) override;
  void redrawAllItems() override;
  void setColumnWidthInPixels(std::size_t column, int width) override;
  void enableSorting(bool enable) override;

  // Host settings.
  // How the context menu is shown (see QtPopupMenu); an empty runner restores QMenu::exec.
  void menuRunnerSet(QtPopupMenu::Runner runner) { m_menuRunner = std::move(runner); }
  // The background of rows related to the selection.
  void relatedRowTintSet(QColor tint);
  // What the list area says while there are no rows (empty: nothing).
  void emptyTextSet(std::string const& text);
  // The header's tooltip for `column`; its name when not given (also where it shows none).
  void columnToolTipSet(std::size_t column, std::string const& text);
  // Columns sized to their content: every column without a width of its own (see
  // setColumnWidthInPixels) takes the width its header and the rows in view need, at most
  // `maximumWidth`, at every new fill (setItemAndColumnCounts; not while a search narrows the rows
  // or a row is read, so that the columns do not jump under the mouse); `stretchColumn` takes the
  // room that is left.
  void columnsFitToContent(std::size_t stretchColumn, int maximumWidth);

  // Inspection, for the host and tests.
  [[nodiscard]] QAbstractItemModel* model() const { return m_model.get(); }
  [[nodiscard]] bool isSortingEnabled() const { return m_sorting; }
  [[nodiscard]] QString emptyText() const;
  // Where the cell lies in the viewport; nothing for a row or column that does not exist or a
  // hidden or zero-width column.
  [[nodiscard]] std::optional<Rect> cellRectangle(std::size_t row, std::size_t column) const;

 protected:
  void onInvalidate() override;

 private:
  [[nodiscard]] QtTableView* tableView() const;
  void onQtSelectionChanged(QItemSelection const& selected, QItemSelection const& deselected);
  bool onSelectedCellClick(QModelIndex const& index);
  void onContextMenu(QPoint const& viewportPosition, QPoint const& globalPosition);
  void ownerDraw(QPainter& painter, QStyleOptionViewItem const& option, QModelIndex const& index);

  // Shows `rows` (ascending) as Qt's selection, raising nothing.
  void showSelection(std::vector<std::size_t> const& rows);
  // Raises itemDeselected for `lose`, then itemSelected for `gain`.
  void raiseChanges(std::vector<std::size_t> const& lose, std::vector<std::size_t> const& gain);
  void markSet(std::optional<std::size_t> row);
  void applyColumnWidths();
  // Sizes the content-sized columns now (see columnsFitToContent).
  void fitColumns();
  // Once, after the events now waiting: row changes come in bursts.
  void fitColumnsSoon();
  [[nodiscard]] bool isSelected(std::size_t row) const;

  std::unique_ptr<QtListModel> m_model;
  QPointer<QtListDelegate> m_delegate;  // owned by the view
  ListControl* m_control = nullptr;
  // Set while the control itself changes Qt's selection or rows: Qt's signals are not the user's.
  int m_quiet = 0;
  bool m_sorting = false;
  std::map<std::size_t, int> m_columnWidths;
  struct Fit {
    std::size_t stretchColumn = 0;
    int maximumWidth = 0;
  };
  std::optional<Fit> m_fit;
  bool m_fitPending = false;
  QtPopupMenu::Runner m_menuRunner;
};

}  // namespace qor::ui::qt
