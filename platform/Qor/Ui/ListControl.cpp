/*
 * Joins a native list control to the program in two directions. Commands and queries go down to
 * the native control after a null check, and some also require report style. Questions about
 * texts, styles and row relations go the other way: they are raised as events, and a default
 * stands in when no answer comes back. Rows are therefore not stored here, only counted and
 * selected by the native side.
 */
#include "QorIssueUi/Qor/Ui/ListControl.h"

#include "QorIssueUi/Qor/Assert/AssertReport.h"

#include <utility>

namespace qor::ui {

// Ownership goes to Window first, so the typed pointer is read back from there instead of from the
// emptied `native`. The downcast holds because the parameter type admits only list control
// interfaces. Attaching comes last, once the events it may lead to are constructed.
ListControl::ListControl(std::unique_ptr<ListControlNativeInterface> native)
    : Window(std::move(native)), m_native(static_cast<ListControlNativeInterface*>(nativeWindow())) {
  if (m_native != nullptr) {
    m_native->attachListControl(*this);
  }
}

ListControl::~ListControl() = default;

void ListControl::setItemCount(std::size_t count) {
  if (m_native == nullptr) {
    QOR_ASSERT_REPORT("List control interface not set.");
    return;
  }
  // Checked after the null test, as the question itself needs a native control. A refused call
  // changes no count and causes no repaint.
  if (!m_native->isUsingReportStyle()) {
    QOR_ASSERT_REPORT("Only applies to report style controls.");
    return;
  }
  m_native->setItemCount(count);
  // A virtual list does not repaint by itself when only its count changes.
  invalidate(false, false);
}

// Unlike setItemCount(), this neither asks for report style nor invalidates the window.
void ListControl::setItemAndColumnCounts(std::size_t items, std::size_t columns) {
  if (m_native == nullptr) {
    QOR_ASSERT_REPORT("List control interface not set.");
    return;
  }
  m_native->setItemAndColumnCounts(items, columns);
}

std::size_t ListControl::getItemCount() const {
  if (m_native == nullptr) {
    QOR_ASSERT_REPORT("List control interface not set.");
    return 0;
  }
  return m_native->getItemCount();
}

// A result of 0 can mean no columns, no native control or a control in another style.
std::size_t ListControl::getColumnCount() const {
  if (m_native == nullptr) {
    QOR_ASSERT_REPORT("List control interface not set.");
    return 0;
  }
  if (!m_native->isUsingReportStyle()) {
    QOR_ASSERT_REPORT("Only applies to report style controls.");
    return 0;
  }
  return m_native->getColumnCount();
}

std::size_t ListControl::getSelectedItemCount() const {
  if (m_native == nullptr) {
    QOR_ASSERT_REPORT("List control interface not set.");
    return 0;
  }
  return m_native->getSelectedItemCount();
}

std::vector<std::size_t> ListControl::getSelectedItems() const {
  if (m_native == nullptr) {
    QOR_ASSERT_REPORT("List control interface not set.");
    return {};
  }
  return m_native->getSelectedItems();
}

// The mark is an optional row, so row 0 stays distinct from having no mark.
std::optional<std::size_t> ListControl::getSelectionMark() const {
  if (m_native == nullptr) {
    QOR_ASSERT_REPORT("List control interface not set.");
    return std::nullopt;
  }
  return m_native->getSelectionMark();
}

bool ListControl::isUsingReportStyle() const {
  if (m_native == nullptr) {
    QOR_ASSERT_REPORT("List control interface not set.");
    // True is the neutral answer here, so it does not prove that a native control exists.
    return true;
  }
  return m_native->isUsingReportStyle();
}

void ListControl::selectItems(std::vector<std::size_t> const& rows, bool select, bool addToSelection) {
  if (m_native == nullptr) {
    QOR_ASSERT_REPORT("List control interface not set.");
    return;
  }
  m_native->selectItems(rows, select, addToSelection);
}

// Wraps the row in a one-element list, so row 4 takes the same native path as selectItems({4},
// ...).
void ListControl::selectItem(std::size_t row, bool select, bool addToSelection) {
  if (m_native == nullptr) {
    QOR_ASSERT_REPORT("List control interface not set.");
    return;
  }
  m_native->selectItems({row}, select, addToSelection);
}

// Both bounds go to the native control as given, with no check of their order or range.
void ListControl::deselectItemRange(std::size_t first, std::size_t last) {
  if (m_native == nullptr) {
    QOR_ASSERT_REPORT("List control interface not set.");
    return;
  }
  m_native->deselectItemRange(first, last);
}

void ListControl::ensureThatItemIsVisible(std::size_t row) {
  if (m_native == nullptr) {
    QOR_ASSERT_REPORT("List control interface not set.");
    return;
  }
  m_native->ensureThatItemIsVisible(row);
}

void ListControl::redrawAllItems() {
  if (m_native == nullptr) {
    QOR_ASSERT_REPORT("List control interface not set.");
    return;
  }
  m_native->redrawAllItems();
}

void ListControl::setColumnWidthInPixels(std::size_t column, int width) {
  if (m_native == nullptr) {
    QOR_ASSERT_REPORT("List control interface not set.");
    return;
  }
  m_native->setColumnWidthInPixels(column, width);
}

void ListControl::enableSorting(bool enable) {
  if (m_native == nullptr) {
    QOR_ASSERT_REPORT("List control interface not set.");
    return;
  }
  if (!m_native->isUsingReportStyle()) {
    QOR_ASSERT_REPORT("Only applies to report style controls.");
    return;
  }
  m_native->enableSorting(enable);
}

// With no answer from a handler the header is an empty string.
std::string ListControl::columnHeaderTextGet(std::size_t column) {
  return columnHeaderText.raise(column).value_or(std::string{});
}

// The text is asked for anew on every call and not kept, so a handler's changed data shows at the
// next request.
std::string ListControl::itemTextGet(ItemInfo const& item) {
  return itemText.raise(item).value_or(std::string{});
}

// The default style is not bold: its bytes are 255, 0, 0, 0, 0, 0, 0, 1, and the bold flag, byte
// 5, is 0.
ListControl::ItemStyle ListControl::itemStyleGet(ItemInfo const& item) {
  return itemStyle.raise(item).value_or(ItemStyle{});
}

// A row counts as unrelated unless a handler says otherwise.
bool ListControl::isRowRelated(std::size_t row) {
  return rowRelated.raise(row).value_or(false);
}

// A report list names its columns unless it is told otherwise.
bool ListControl::isColumnNameShown(std::size_t column) {
  return columnNameShown.raise(column).value_or(true);
}

}  // namespace qor::ui
