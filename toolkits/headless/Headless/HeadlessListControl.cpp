/*
 * Models a virtual-mode list: counts, selection, mark and widths are held here, while the content
 * is fetched from the attached ListControl when render() runs. Program calls are logged first and
 * then ignored while the window does not exist; simulated clicks need a usable window and are not
 * logged. Both change the selection through changeSelection, which edits m_selection one row at a
 * time and raises each event in step. Handlers therefore run in the middle of a change and may
 * call back, so code after such a call has to read the state afresh.
 */
#include "QorIssueUi/Headless/HeadlessListControl.h"

#include "QorIssueUi/Headless/HeadlessText.h"

#include "QorIssueUi/Qor/Ui/ListControl.h"
#include "QorIssueUi/Qor/Ui/OwnerDrawData.h"

#include <algorithm>
#include <utility>

namespace qor::ui::headless {

namespace {

// Rows {0, 2} give "0,2" and no rows give an empty text. The comma depends on the text being
// non-empty, which holds from the first number on.
std::string joinRows(std::vector<std::size_t> const& rows) {
  std::string text;
  for (std::size_t const row : rows) {
    text += (text.empty() ? "" : ",") + std::to_string(row);
  }
  return text;
}

}  // namespace

void HeadlessListControl::attachListControl(ListControl& control) {
  m_control = &control;
}

void HeadlessListControl::setItemCount(std::size_t count) {
  logCall("setItemCount(" + std::to_string(count) + ")");
  if (!exists()) {
    return;
  }
  // The new count is stored before cutOffRowsFrom raises its events, so a handler that asks for
  // the count gets the new one.
  m_itemCount = count;
  cutOffRowsFrom(count);
}

void HeadlessListControl::setItemAndColumnCounts(std::size_t items, std::size_t columns) {
  logCall("setItemAndColumnCounts(" + std::to_string(items) + "," + std::to_string(columns) + ")");
  if (!exists()) {
    return;
  }
  m_itemCount = items;
  m_columnCount = columns;
  cutOffRowsFrom(items);
}

std::vector<std::size_t> HeadlessListControl::getSelectedItems() const {
  return {m_selection.begin(), m_selection.end()};
}

void HeadlessListControl::selectItems(std::vector<std::size_t> const& rows, bool select,
                                      bool addToSelection) {
  if (!select) {
    logCall("deselectItems(" + joinRows(rows) + ")");
  } else {
    // Adding row 4 logs "selectItems(4,add)"; adding no rows logs "selectItems(add)", without a
    // leading comma.
    logCall("selectItems(" + joinRows(rows) +
            (addToSelection ? std::string(rows.empty() ? "add" : ",add") : "") + ")");
  }
  if (!exists()) {
    return;
  }
  // Each valid row once, where it first occurs; a mark per row rather than a look through the
  // rows kept, which made selecting the many rows of one issue quadratic.
  std::vector<std::size_t> valid;
  std::vector<bool> taken(m_itemCount, false);
  for (std::size_t const row : rows) {
    // The range test has to come first, because taken has only m_itemCount entries. With 5 rows,
    // {3, 9, 3, 1} becomes {3, 1}.
    if (isValidRow(row) && !taken[row]) {
      taken[row] = true;
      valid.push_back(row);
    }
  }
  std::set<std::size_t> lose;
  std::vector<std::size_t> gain;
  if (!select) {
    for (std::size_t const row : valid) {
      if (m_selection.contains(row)) {
        lose.insert(row);
      }
    }
    changeSelection(lose, gain);
    return;
  }
  if (!addToSelection) {
    for (std::size_t const row : m_selection) {
      if (!isValidRow(row) || !taken[row]) {
        lose.insert(row);
      }
    }
  }
  // Rows that are selected already stay in the list: changeSelection raises nothing for them but
  // still moves the mark to them.
  gain = valid;
  changeSelection(lose, gain);
}

void HeadlessListControl::deselectItemRange(std::size_t first, std::size_t last) {
  logCall("deselectItemRange(" + std::to_string(first) + "," + std::to_string(last) + ")");
  if (!exists()) {
    return;
  }
  std::set<std::size_t> lose;
  for (std::size_t const row : m_selection) {
    // Both ends are included; a range with first above last matches no row.
    if (row >= first && row <= last) {
      lose.insert(row);
    }
  }
  changeSelection(lose, {});
}

void HeadlessListControl::ensureThatItemIsVisible(std::size_t row) {
  logCall("ensureThatItemIsVisible(" + std::to_string(row) + ")");
  if (exists() && isValidRow(row)) {
    m_lastEnsuredVisible = row;
  }
}

void HeadlessListControl::redrawAllItems() {
  logCall("redrawAllItems()");
  if (exists()) {
    ++m_redrawCount;
  }
}

void HeadlessListControl::setColumnWidthInPixels(std::size_t column, int width) {
  logCall("setColumnWidthInPixels(" + std::to_string(column) + "," + std::to_string(width) + ")");
  if (exists()) {
    // A negative width is stored as 0, for which cellRectangle returns nothing. The column is not
    // compared with m_columnCount, so a width may be set before the column exists.
    m_columnWidths[column] = std::max(width, 0);
  }
}

void HeadlessListControl::enableSorting(bool enable) {
  logCall("enableSorting(" + boolText(enable) + ")");
  if (exists()) {
    m_sorting = enable;
  }
}

void HeadlessListControl::destroy() {
  HeadlessWindowBase::destroy();
  m_itemCount = 0;
  m_columnCount = 0;
  // Cleared directly and not through changeSelection, so destroying the window raises no
  // itemDeselected.
  m_selection.clear();
  m_selectionMark.reset();
  m_menu.reset();
}

int HeadlessListControl::columnWidth(std::size_t column) const {
  auto const it = m_columnWidths.find(column);
  return it != m_columnWidths.end() ? it->second : kDefaultColumnWidth;
}

// With column 0 set to 18 pixels and column 1 at the default width, the cell in row 2, column 1 is
// at x 18, y 40 and measures 100 by 20.
std::optional<Rect> HeadlessListControl::cellRectangle(std::size_t row, std::size_t column) const {
  if (!isValidRow(row) || column >= m_columnCount || columnWidth(column) == 0) {
    return std::nullopt;
  }
  int x = 0;
  for (std::size_t c = 0; c < column; ++c) {
    x += columnWidth(c);
  }
  return Rect{x, static_cast<int>(row) * kRowHeight, columnWidth(column), kRowHeight};
}

std::string HeadlessListControl::render() {
  // Cleared before the early return, so images of an earlier rendering do not outlast a call that
  // renders nothing.
  m_surface.clear();
  if (!exists() || m_control == nullptr) {
    return {};
  }
  std::string out = "    ";
  for (std::size_t column = 0; column < m_columnCount; ++column) {
    if (column > 0) {
      out += " | ";
    }
    std::string const header = m_control->columnHeaderTextGet(column);
    out += m_control->isColumnNameShown(column) ? header : std::string{};
  }
  out += "\n";
  for (std::size_t row = 0; row < m_itemCount; ++row) {
    ItemStyle const style = m_control->itemStyleGet(ItemInfo{row, std::nullopt});
    bool const related = m_control->isRowRelated(row);
    // The surface collects the images of all rows, so this count marks where the current row's
    // images begin.
    std::size_t const drawnBefore = m_surface.drawnImages().size();
    m_control->ownerDraw.raise(OwnerDrawData(
        ItemInfo{row, std::nullopt}, [this, row](std::size_t column) { return cellRectangle(row, column); },
        &m_surface));
    std::vector<HeadlessDrawingSurface::DrawnImage> const drawn(
        m_surface.drawnImages().begin() + static_cast<std::ptrdiff_t>(drawnBefore),
        m_surface.drawnImages().end());
    out += m_selection.contains(row) ? ">" : " ";
    out += style.isBold() ? "*" : " ";
    out += related ? "~" : " ";
    out += " ";
    for (std::size_t column = 0; column < m_columnCount; ++column) {
      if (column > 0) {
        out += " | ";
      }
      std::optional<Rect> const cell = cellRectangle(row, column);
      for (HeadlessDrawingSurface::DrawnImage const& image : drawn) {
        // An image belongs to the column that holds its left edge, the right border excluded: with
        // two columns of 100, an image at x 99 is in the first and one at x 100 in the second.
        if (cell && image.rect.x >= cell->x && image.rect.x < cell->x + cell->width) {
          out += "[img " + std::to_string(image.imageWidth) + "x" + std::to_string(image.imageHeight) + "]";
        }
      }
      out += HeadlessText::oneLine(m_control->itemTextGet(ItemInfo{row, column}));
    }
    out += "\n";
  }
  return out;
}

bool HeadlessListControl::click(std::size_t row, std::size_t column) {
  if (!canBeUsed() || m_control == nullptr) {
    return false;
  }
  if (!isValidRow(row)) {
    // Passing m_selection itself works because changeSelection walks a copy while it erases from
    // the original.
    changeSelection(m_selection, {});
    return true;
  }
  if (m_selection.contains(row)) {
    // No answer from the event counts as not handled, and the click goes on to select the row.
    bool const handled = m_control->editOnSelect.raise(ItemInfo{row, column}, false).value_or(false);
    m_selectionMark = row;
    if (handled) {
      return true;
    }
  }
  // Read after editOnSelect has run, so a selection changed by its handler is the one that is
  // replaced.
  std::set<std::size_t> lose = m_selection;
  lose.erase(row);
  changeSelection(lose,
                  m_selection.contains(row) ? std::vector<std::size_t>{} : std::vector<std::size_t>{row});
  // Needed for a row that was selected already: it is not in the gain list, so changeSelection
  // leaves the mark where it was.
  m_selectionMark = row;
  return true;
}

bool HeadlessListControl::ctrlClick(std::size_t row) {
  if (!canBeUsed() || m_control == nullptr || !isValidRow(row)) {
    return false;
  }
  if (m_selection.contains(row)) {
    changeSelection({row}, {});
  } else {
    changeSelection({}, {row});
  }
  // Set here because changeSelection moves the mark only for gained rows, not when the click
  // deselects.
  m_selectionMark = row;
  return true;
}

bool HeadlessListControl::shiftClick(std::size_t row) {
  if (!canBeUsed() || m_control == nullptr || !isValidRow(row)) {
    return false;
  }
  // The row is valid at this point, so m_itemCount is at least 1 and the subtraction cannot wrap.
  // With the mark on 1, selection {0, 1} and a click on row 3, row 0 is lost and rows 2 and 3 are
  // gained.
  std::size_t const anchor = std::min(m_selectionMark.value_or(0), m_itemCount - 1);
  std::size_t const first = std::min(anchor, row);
  std::size_t const last = std::max(anchor, row);
  std::set<std::size_t> lose;
  for (std::size_t const selected : m_selection) {
    if (selected < first || selected > last) {
      lose.insert(selected);
    }
  }
  std::vector<std::size_t> gain;
  for (std::size_t r = first; r <= last; ++r) {
    if (!m_selection.contains(r)) {
      gain.push_back(r);
    }
  }
  // changeSelection moves the mark to each gained row; putting the old one back lets the next
  // shift click start from the same anchor.
  std::optional<std::size_t> const mark = m_selectionMark;
  changeSelection(lose, gain);
  m_selectionMark = mark;
  return true;
}

PopupMenu const* HeadlessListControl::rightClick(std::size_t row, std::size_t column) {
  m_menu.reset();
  if (!canBeUsed() || m_control == nullptr) {
    return nullptr;
  }
  if (isValidRow(row)) {
    if (!m_selection.contains(row)) {
      std::set<std::size_t> const lose = m_selection;
      changeSelection(lose, {row});
    }
    // Kept beside the menu, so that chooseMenuEntry can report the cell that was clicked.
    m_menuItem = ItemInfo{row, column};
  } else {
    m_menuItem = ItemInfo{};
  }
  m_menu.emplace();
  m_control->contextMenu.raise(m_menuItem, *m_menu);
  return &*m_menu;
}

bool HeadlessListControl::chooseMenuEntry(int id) {
  if (!m_menu || m_control == nullptr) {
    return false;
  }
  MenuEntry const* const entry = m_menu->findEntry(id);
  if (entry == nullptr || entry->isDisabled()) {
    return false;
  }
  // The menu is closed before the event, so a handler sees no current menu and one it opens itself
  // is not wiped afterwards.
  m_menu.reset();
  m_control->contextMenuItemSelected.raise(m_menuItem, id);
  return true;
}

void HeadlessListControl::changeSelection(std::set<std::size_t> const& lose,
                                          std::vector<std::size_t> const& gain) {
  // Copies: the handlers may change the selection while the events run.
  for (std::size_t const row : std::set<std::size_t>(lose)) {
    // A row that a handler has deselected in the meantime is skipped, so it gets no second event
    // from here.
    if (m_selection.erase(row) > 0 && m_control != nullptr) {
      m_control->itemDeselected.raise(ItemInfo{row, std::nullopt});
    }
  }
  for (std::size_t const row : std::vector<std::size_t>(gain)) {
    // Tested for each row as its turn comes, since a handler of an earlier event may have lowered
    // the row count.
    if (!isValidRow(row)) {
      continue;
    }
    m_selectionMark = row;
    if (m_selection.insert(row).second && m_control != nullptr) {
      m_control->itemSelected.raise(ItemInfo{row, std::nullopt});
    }
  }
}

// With count 2, selection {1, 2, 4} and the mark on 4, rows 2 and 4 are deselected and the mark is
// dropped.
void HeadlessListControl::cutOffRowsFrom(std::size_t count) {
  std::set<std::size_t> lose;
  for (std::size_t const row : m_selection) {
    if (row >= count) {
      lose.insert(row);
    }
  }
  changeSelection(lose, {});
  // Deselecting keeps the mark, so it needs its own test, made after the events because their
  // handlers may have moved it.
  if (m_selectionMark && *m_selectionMark >= count) {
    m_selectionMark.reset();
  }
  if (m_lastEnsuredVisible && *m_lastEnsuredVisible >= count) {
    m_lastEnsuredVisible.reset();
  }
}

}  // namespace qor::ui::headless
