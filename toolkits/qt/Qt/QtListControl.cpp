/*
 * Runs a list control on a QTableView whose model holds counts, while selection and mark live in
 * Qt's selection model. Program changes work out which rows lose or gain selection, apply the
 * result under a QtQuietScope and then raise the events themselves through raiseChanges(). The
 * user's changes arrive through onQtSelectionChanged(), which stays silent while m_quiet is above
 * zero, so that no change is reported twice. Events go to the control given to
 * attachListControl(). Column widths are either set one by one or, after columnsFitToContent(),
 * follow the rows in view.
 */
#include "QorIssueUi/Qt/QtListControl.h"

#include "QorIssueUi/Qt/QtQuietScope.h"

#include "QorIssueUi/Qor/Ui/ListControl.h"
#include "QorIssueUi/Qor/Ui/OwnerDrawData.h"
#include "QorIssueUi/Qt/QtDrawingSurface.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <iterator>
#include <utility>

namespace qor::ui::qt {

namespace {

// The narrowest a content-sized column gets while the stretching column needs the room (a date
// and time in bold still fit).
constexpr int kMinimumFittedWidth = 160;

// The rows a selection covers, ascending and once each, limited to `rowCount`.
std::vector<std::size_t> rowsOf(QItemSelection const& selection, std::size_t rowCount) {
  // Spans are half open, first row to one past the last. A selection may hold several ranges for
  // the same rows, for example one per column, so they are sorted and merged below.
  std::vector<std::pair<std::size_t, std::size_t>> spans;
  spans.reserve(static_cast<std::size_t>(selection.size()));
  for (QItemSelectionRange const& range : selection) {
    if (!range.isValid() || range.parent().isValid()) {
      continue;
    }
    auto const top = static_cast<std::size_t>(range.top());
    // The end is cut at the row count: a range over rows 3 to 9 in a list of 8 rows becomes 3 up
    // to but not including 8.
    auto const bottom = std::min(static_cast<std::size_t>(range.bottom()) + 1, rowCount);
    if (top < bottom) {
      spans.emplace_back(top, bottom);
    }
  }
  std::sort(spans.begin(), spans.end());
  std::vector<std::size_t> rows;
  std::size_t next = 0;
  for (auto const& [first, end] : spans) {
    // Starting at `next` skips rows already written: spans 2 to 5 and 4 to 7 (ends excluded) give
    // 2, 3, 4 and then 5, 6.
    for (std::size_t row = std::max(first, next); row < end; ++row) {
      rows.push_back(row);
    }
    next = std::max(next, end);
  }
  return rows;
}

// Builds one range per run of consecutive rows, so a fully selected list is one range and not one
// per row. Rows 1, 2, 3 and 7 with four columns give two ranges, 1 to 3 and 7 to 7, each over
// columns 0 to 3. The rows must be ascending, or runs are not recognised.
QItemSelection selectionOf(QAbstractItemModel const& model, std::vector<std::size_t> const& ascendingRows,
                           std::size_t columns) {
  QItemSelection selection;
  if (columns == 0) {
    return selection;
  }
  int const lastColumn = static_cast<int>(columns) - 1;
  for (std::size_t i = 0; i < ascendingRows.size();) {
    std::size_t j = i;
    while (j + 1 < ascendingRows.size() && ascendingRows[j + 1] == ascendingRows[j] + 1) {
      ++j;
    }
    selection.select(model.index(static_cast<int>(ascendingRows[i]), 0),
                     model.index(static_cast<int>(ascendingRows[j]), lastColumn));
    i = j + 1;
  }
  return selection;
}

}  // namespace

QtListControl::QtListControl()
    : QtWindowBase(std::make_unique<QtTableView>()), m_model(std::make_unique<QtListModel>()) {
  QtTableView* const view = tableView();
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setSelectionMode(QAbstractItemView::ExtendedSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setShowGrid(false);
  view->setWordWrap(false);
  view->setCornerButtonEnabled(false);
  view->setTextElideMode(Qt::ElideRight);
  view->setIconSize(QSize(16, 16));
  // One row height for all rows: the view never measures a row, whatever the count.
  view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view->verticalHeader()->setDefaultSectionSize(kRowHeight);
  view->verticalHeader()->setMinimumSectionSize(kRowHeight);
  view->verticalHeader()->hide();
  view->horizontalHeader()->setHighlightSections(false);
  // The module sets narrow columns (the 18 pixel read-state column); the style's minimum would
  // widen them.
  view->horizontalHeader()->setMinimumSectionSize(0);
  view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  view->horizontalHeader()->setStretchLastSection(true);
  view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  view->setModel(m_model.get());
  m_delegate = std::make_unique<QtListDelegate>(view).release();  // owned by the view, its parent
  m_delegate->ownerDrawSet([this](QPainter& painter, QStyleOptionViewItem const& option,
                                  QModelIndex const& index) { ownerDraw(painter, option, index); });
  view->setItemDelegate(m_delegate);
  view->contextMenuHandlerSet([this](QPoint const& viewportPosition, QPoint const& globalPosition) {
    onContextMenu(viewportPosition, globalPosition);
  });
  view->selectedCellClickHandlerSet([this](QModelIndex const& index) { return onSelectedCellClick(index); });
  // Connected after setModel(), because that call gives the view a new selection model; a
  // connection to an earlier one would hear nothing of this model's selection.
  QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, context(),
                   [this](QItemSelection const& selected, QItemSelection const& deselected) {
                     onQtSelectionChanged(selected, deselected);
                   });
}

QtListControl::~QtListControl() {
  shutDown();
  // The model is a member and goes before the base class part, and the handlers hold `this`. So
  // the model lets go of the control, the handlers are emptied, and a view that still exists is
  // parted from the model.
  m_model->controlSet(nullptr);
  if (m_delegate != nullptr) {
    m_delegate->ownerDrawSet({});
  }
  if (QTableView* const view = widget()) {
    auto* const table = static_cast<QtTableView*>(view);
    table->contextMenuHandlerSet({});
    table->selectedCellClickHandlerSet({});
    view->setModel(nullptr);
  }
}

void QtListControl::attachListControl(ListControl& control) {
  m_control = &control;
  m_model->controlSet(&control);
}

void QtListControl::setItemCount(std::size_t count) {
  if (!exists()) {
    return;
  }
  // The selected rows that are about to vanish are collected while the model still has them: with
  // rows 2 and 8 selected and a new count of 5, row 8 is reported as deselected and row 2 stays as
  // it is.
  std::vector<std::size_t> lose;
  for (std::size_t const row : getSelectedItems()) {
    if (row >= count) {
      lose.push_back(row);
    }
  }
  {
    QtQuietScope const quiet(m_quiet);
    // A mark on a vanishing row is cleared while that row still exists, rather than left for Qt to
    // deal with when the row goes.
    if (std::optional<std::size_t> const mark = getSelectionMark(); mark && *mark >= count) {
      markSet(std::nullopt);
    }
    m_model->rowsSet(count);
  }
  raiseChanges(lose, {});
}

void QtListControl::setItemAndColumnCounts(std::size_t items, std::size_t columns) {
  if (!exists()) {
    return;
  }
  // A new fill (another node's rows): the columns follow its content once its texts are there.
  fitColumnsSoon();
  // With the same columns no reset is needed, and Qt keeps the selection of the remaining rows by
  // itself.
  if (columns == m_model->columns()) {
    setItemCount(items);
    return;
  }
  // A reset forgets Qt's selection: it is put back for the rows that stay.
  std::vector<std::size_t> keep;
  std::vector<std::size_t> lose;
  for (std::size_t const row : getSelectedItems()) {
    (row < items ? keep : lose).push_back(row);
  }
  std::optional<std::size_t> mark = getSelectionMark();
  if (mark && *mark >= items) {
    mark.reset();
  }
  {
    QtQuietScope const quiet(m_quiet);
    // The new counts come first, because the widths, the selection and the mark are all set
    // through indexes and sections of the model as it now is.
    m_model->countsReset(items, columns);
    applyColumnWidths();
    showSelection(keep);
    markSet(mark);
  }
  raiseChanges(lose, {});
}

std::size_t QtListControl::getItemCount() const {
  return exists() ? m_model->rows() : 0U;
}

std::size_t QtListControl::getColumnCount() const {
  return exists() ? m_model->columns() : 0U;
}

std::size_t QtListControl::getSelectedItemCount() const {
  return getSelectedItems().size();
}

// Ascending and without duplicates, as rowsOf() makes them; selectItems() relies on this for its
// binary searches and its merge.
std::vector<std::size_t> QtListControl::getSelectedItems() const {
  if (!exists()) {
    return {};
  }
  return rowsOf(tableView()->selectionModel()->selection(), m_model->rows());
}

// The mark is Qt's current index, which is separate from the selection: a row can carry the mark
// without being selected.
std::optional<std::size_t> QtListControl::getSelectionMark() const {
  if (!exists()) {
    return std::nullopt;
  }
  QModelIndex const current = tableView()->selectionModel()->currentIndex();
  if (!current.isValid() || static_cast<std::size_t>(current.row()) >= m_model->rows()) {
    return std::nullopt;
  }
  return static_cast<std::size_t>(current.row());
}

// Works out the whole selection first, then shows it in one step and reports the differences. With
// rows 1 and 4 selected, selecting {6, 4} without adding leaves 4 and 6, reports 1 as deselected
// and 6 as selected, and puts the mark on 4, the last row given. An empty `rows` with `select` and
// without adding clears the selection. When deselecting, `addToSelection` plays no part.
void QtListControl::selectItems(std::vector<std::size_t> const& rows, bool select, bool addToSelection) {
  if (!exists()) {
    return;
  }
  // Each valid row once, where it first occurs: a mark per row, not a look through those kept
  // (selecting the many rows of one issue was quadratic).
  std::vector<std::size_t> valid;
  std::vector<bool> taken(m_model->rows(), false);
  for (std::size_t const row : rows) {
    if (row < taken.size() && !taken[row]) {
      taken[row] = true;
      valid.push_back(row);
    }
  }
  std::vector<std::size_t> sortedValid = valid;
  std::sort(sortedValid.begin(), sortedValid.end());
  auto const isValid = [&sortedValid](std::size_t row) {
    return std::binary_search(sortedValid.begin(), sortedValid.end(), row);
  };
  // Sorted vectors, not sets: a whole million-row list may be selected.
  std::vector<std::size_t> const before = getSelectedItems();
  auto const wasSelected = [&before](std::size_t row) {
    return std::binary_search(before.begin(), before.end(), row);
  };
  std::vector<std::size_t> lose;
  std::vector<std::size_t> gain;
  std::vector<std::size_t> after;
  if (!select) {
    for (std::size_t const row : before) {
      (isValid(row) ? lose : after).push_back(row);
    }
  } else {
    for (std::size_t const row : before) {
      if (addToSelection || isValid(row)) {
        after.push_back(row);
      } else {
        lose.push_back(row);
      }
    }
    for (std::size_t const row : valid) {
      if (!wasSelected(row)) {
        gain.push_back(row);
      }
    }
    // A sorted copy serves the merge, while `gain` keeps the caller's order and so sets the order
    // of the itemSelected events.
    std::vector<std::size_t> gained = gain;
    std::sort(gained.begin(), gained.end());
    std::vector<std::size_t> merged;
    merged.reserve(after.size() + gained.size());
    std::merge(after.begin(), after.end(), gained.begin(), gained.end(), std::back_inserter(merged));
    after = std::move(merged);
  }
  {
    QtQuietScope const quiet(m_quiet);
    showSelection(after);
    if (select && !valid.empty()) {
      markSet(valid.back());
    }
  }
  // Raised after the quiet scope has ended, so a handler that asks the control sees the finished
  // selection.
  raiseChanges(lose, gain);
}

// Both ends are included, and `last` may lie beyond the final row because only selected rows are
// compared with it. The mark stays where it is.
void QtListControl::deselectItemRange(std::size_t first, std::size_t last) {
  if (!exists()) {
    return;
  }
  std::vector<std::size_t> lose;
  std::vector<std::size_t> keep;
  for (std::size_t const row : getSelectedItems()) {
    (row >= first && row <= last ? lose : keep).push_back(row);
  }
  if (lose.empty()) {
    return;
  }
  {
    QtQuietScope const quiet(m_quiet);
    showSelection(keep);
  }
  raiseChanges(lose, {});
}

void QtListControl::ensureThatItemIsVisible(std::size_t row) {
  if (exists() && row < m_model->rows()) {
    // The leftmost column shown, so that only the rows scroll, not the columns.
    QTableView* const view = tableView();
    // columnAt() answers -1 when no column lies at the left edge; column 0 is used then.
    int const column = std::max(0, view->columnAt(0));
    view->scrollTo(m_model->index(static_cast<int>(row), column));
  }
}

void QtListControl::redrawAllItems() {
  if (exists()) {
    m_model->allChanged();
    tableView()->viewport()->update();
  }
}

void QtListControl::setColumnWidthInPixels(std::size_t column, int width) {
  if (!exists()) {
    return;
  }
  // The width is kept even if the column does not exist yet; applyColumnWidths() skips it until
  // the column count reaches it.
  m_columnWidths[column] = std::max(width, 0);
  applyColumnWidths();
}

void QtListControl::enableSorting(bool enable) {
  // The rows come in the module's order and the list has no sort event: the flag is kept, and
  // the header shows no sort indicator that a click could not honour.
  if (exists()) {
    m_sorting = enable;
  }
}

void QtListControl::relatedRowTintSet(QColor tint) {
  m_model->relatedTintSet(tint);
  if (exists()) {
    tableView()->viewport()->update();
  }
}

void QtListControl::emptyTextSet(std::string const& text) {
  if (exists()) {
    tableView()->emptyTextSet(QString::fromStdString(text));
  }
}

QString QtListControl::emptyText() const {
  return exists() ? tableView()->emptyText() : QString();
}

void QtListControl::columnToolTipSet(std::size_t column, std::string const& text) {
  m_model->headerToolTipSet(column, QString::fromStdString(text));
}

void QtListControl::columnsFitToContent(std::size_t stretchColumn, int maximumWidth) {
  m_fit = Fit{stretchColumn, std::max(maximumWidth, 0)};
  if (exists()) {
    // The chosen column takes the spare room from now on; a stretched last section would compete
    // with it for the width.
    tableView()->horizontalHeader()->setStretchLastSection(false);
    applyColumnWidths();
    fitColumns();
  }
}

void QtListControl::fitColumnsSoon() {
  if (!m_fit || m_fitPending || !exists()) {
    return;
  }
  // Several fills before the timer fires share one fit. The zero timer runs it from the event
  // loop, after the caller has returned.
  m_fitPending = true;
  QTimer::singleShot(0, context(), [this] {
    m_fitPending = false;
    if (exists()) {
      fitColumns();
    }
  });
}

void QtListControl::fitColumns() {
  // Without rows the widths stay: a search that leaves none should not make the columns jump.
  if (!m_fit || m_model->rows() == 0) {
    return;
  }
  QtTableView* const view = tableView();
  QHeaderView* const header = view->horizontalHeader();
  auto const columns = static_cast<int>(m_model->columns());
  std::vector<std::pair<int, int>> wanted;  // section, width its header and the rows in view need
  int fixed = 0;
  for (int section = 0; section < columns; ++section) {
    auto const column = static_cast<std::size_t>(section);
    // A column with a width set by the program is not measured or resized here; its width is just
    // taken off the room for the others.
    if (auto const own = m_columnWidths.find(column); own != m_columnWidths.end()) {
      fixed += own->second;
    } else if (column == m_fit->stretchColumn) {
      header->setSectionResizeMode(section, QHeaderView::Stretch);
    } else {
      header->setSectionResizeMode(section, QHeaderView::Interactive);
      wanted.emplace_back(section, std::max(header->sectionSizeHint(section), view->contentWidth(section)));
    }
  }
  // The stretching column keeps a third of the width at least: the widest columns give way first
  // (one cap for all, as high as the room allows), down to their headers.
  int const room = view->viewport()->width() - fixed - view->viewport()->width() / 3;
  auto const total = [&wanted](int cap) {
    int sum = 0;
    for (auto const& [section, width] : wanted) {
      sum += std::min(width, cap);
    }
    return sum;
  };
  // For example, a viewport of 900 with no fixed columns leaves room for 600. Two columns wanting
  // 400 and 250 under a maximum of 400 need 650, so the cap falls in steps of 10 to 350, where 350
  // and 250 just fit and the stretching column gets 300. If the room is too small or even
  // negative, the loop still ends at about kMinimumFittedWidth.
  int cap = m_fit->maximumWidth;
  while (cap > kMinimumFittedWidth && total(cap) > room) {
    cap -= 10;
  }
  for (auto const& [section, width] : wanted) {
    // The header's own width wins over the cap: with a cap of 160, a column wanting 300 whose
    // header needs 180 becomes 180 wide.
    header->resizeSection(section,
                          std::max(std::min(width, cap), std::min(width, header->sectionSizeHint(section))));
  }
}

std::optional<Rect> QtListControl::cellRectangle(std::size_t row, std::size_t column) const {
  if (!exists() || row >= m_model->rows() || column >= m_model->columns()) {
    return std::nullopt;
  }
  QTableView const* const view = tableView();
  auto const section = static_cast<int>(column);
  if (view->isColumnHidden(section) || view->columnWidth(section) == 0) {
    return std::nullopt;
  }
  // The rectangle is in viewport coordinates, so it changes as the list scrolls and should be
  // asked for afresh at each paint.
  QRect const rect = view->visualRect(m_model->index(static_cast<int>(row), section));
  return Rect{rect.x(), rect.y(), rect.width(), rect.height()};
}

void QtListControl::onInvalidate() {
  m_model->allChanged();
  tableView()->viewport()->update();
}

// The cast holds because the constructor hands the base class a QtTableView.
QtTableView* QtListControl::tableView() const {
  return static_cast<QtTableView*>(widget());
}

void QtListControl::onQtSelectionChanged(QItemSelection const& selected, QItemSelection const& deselected) {
  // Program changes hold m_quiet above zero and report their own differences, so Qt's signal for
  // them is dropped here.
  if (m_quiet > 0 || window() == nullptr) {
    return;
  }
  // Qt reports a row whose cells are partly reselected as both lost and gained: only real changes
  // count.
  std::vector<std::size_t> const gained = rowsOf(selected, m_model->rows());
  std::vector<std::size_t> lost;
  // Qt has already updated the selection when it signals, so isSelected() tells the final state of
  // each row.
  for (std::size_t const row : rowsOf(deselected, m_model->rows())) {
    if (!isSelected(row)) {
      lost.push_back(row);
    }
  }
  std::vector<std::size_t> gain;
  for (std::size_t const row : gained) {
    if (isSelected(row)) {
      gain.push_back(row);
    }
  }
  raiseChanges(lost, gain);
}

bool QtListControl::onSelectedCellClick(QModelIndex const& index) {
  if (window() == nullptr || !index.isValid()) {
    return false;
  }
  ItemInfo const cell{static_cast<std::size_t>(index.row()), static_cast<std::size_t>(index.column())};
  // No answer from the handlers counts as not handled.
  bool const handled = m_control->editOnSelect.raise(cell, false).value_or(false);
  if (handled) {
    QtQuietScope const quiet(m_quiet);
    // The mark follows the click to the row, while the selection stays as it was.
    markSet(cell.row);
  }
  return handled;
}

void QtListControl::onContextMenu(QPoint const& viewportPosition, QPoint const& globalPosition) {
  if (window() == nullptr || !canBeUsed()) {
    return;
  }
  QModelIndex const index = tableView()->indexAt(viewportPosition);
  // A click beside the cells leaves this as constructed, and the menu is still offered.
  ItemInfo cell;
  if (index.isValid()) {
    cell = ItemInfo{static_cast<std::size_t>(index.row()), static_cast<std::size_t>(index.column())};
    // A right click on a row that is not selected selects it alone (Qt's press did that already
    // for a mouse; a keyboard menu key may come without one).
    if (!isSelected(*cell.row)) {
      // This raises the selection events before the menu is filled, so the handlers that fill it
      // already see the clicked row as the selection.
      selectItems({*cell.row}, true, false);
    }
  }
  PopupMenu menu;
  m_control->contextMenu.raise(cell, menu);
  std::optional<int> const chosen = QtPopupMenu::run(menu, tableView(), globalPosition, m_menuRunner);
  // Handlers and the menu have run since the first check and may have ended the window, so it is
  // checked again before the choice is reported.
  if (!chosen || window() == nullptr) {
    return;
  }
  m_control->contextMenuItemSelected.raise(cell, *chosen);
}

void QtListControl::ownerDraw(QPainter& painter, QStyleOptionViewItem const& option,
                              QModelIndex const& index) {
  if (window() == nullptr || !index.isValid()) {
    return;
  }
  auto const row = static_cast<std::size_t>(index.row());
  // The surface covers just the cell being painted and lives on the stack, so handlers must not
  // keep its address after the event.
  QtDrawingSurface surface(painter, option.rect);
  m_control->ownerDraw.raise(OwnerDrawData(
      ItemInfo{row, std::nullopt}, [this, row](std::size_t column) { return cellRectangle(row, column); },
      &surface));
}

void QtListControl::showSelection(std::vector<std::size_t> const& rows) {
  QItemSelectionModel* const selection = tableView()->selectionModel();
  // Replaces whatever was selected; an empty `rows` clears the selection. It reports nothing
  // itself, so callers hold a quiet scope and then call raiseChanges().
  selection->select(selectionOf(*m_model, rows, m_model->columns()), QItemSelectionModel::ClearAndSelect);
}

void QtListControl::raiseChanges(std::vector<std::size_t> const& lose, std::vector<std::size_t> const& gain) {
  if (window() == nullptr) {
    return;
  }
  // Losses are raised before gains, so a handler that keeps count of selected rows never sees old
  // and new ones together.
  for (std::size_t const row : lose) {
    m_control->itemDeselected.raise(ItemInfo{row, std::nullopt});
  }
  for (std::size_t const row : gain) {
    m_control->itemSelected.raise(ItemInfo{row, std::nullopt});
  }
}

void QtListControl::markSet(std::optional<std::size_t> row) {
  QItemSelectionModel* const selection = tableView()->selectionModel();
  QModelIndex const index = row ? m_model->index(static_cast<int>(*row), 0) : QModelIndex();
  // NoUpdate moves the current index without touching the selection. No row gives an invalid
  // index, which removes the mark.
  selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}

void QtListControl::applyColumnWidths() {
  QHeaderView* const header = tableView()->horizontalHeader();
  for (auto const& [column, width] : m_columnWidths) {
    if (column < m_model->columns()) {
      if (m_fit) {
        // A width of its own stays while the others follow their content.
        header->setSectionResizeMode(static_cast<int>(column), QHeaderView::Fixed);
      }
      header->resizeSection(static_cast<int>(column), width);
    }
  }
}

bool QtListControl::isSelected(std::size_t row) const {
  // isRowSelected() wants every cell of the row selected, so a partly selected row counts as not
  // selected.
  return row < m_model->rows() && tableView()->selectionModel()->isRowSelected(static_cast<int>(row), {});
}

}  // namespace qor::ui::qt
