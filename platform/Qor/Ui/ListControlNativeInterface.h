#pragma once

#include "QorIssueUi/Qor/Ui/WindowNativeInterface.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace qor::ui {

class ListControl;

// A toolkit's list in virtual mode: it keeps only the row and column counts and the selection,
// and asks the ListControl's events for every text, style, header and owner draw. It raises the
// item selected/deselected events synchronously inside selectItem(s) and deselectItemRange.
class ListControlNativeInterface : public WindowNativeInterface {
public:
  virtual void attachListControl(ListControl& control) = 0;
  [[nodiscard]] virtual bool isUsingReportStyle() const = 0;
  // Changing the count clears the selection of rows that no longer exist.
  virtual void setItemCount(std::size_t count) = 0;
  virtual void setItemAndColumnCounts(std::size_t items, std::size_t columns) = 0;
  [[nodiscard]] virtual std::size_t getItemCount() const = 0;
  [[nodiscard]] virtual std::size_t getColumnCount() const = 0;
  [[nodiscard]] virtual std::size_t getSelectedItemCount() const = 0;
  // Ascending row indices.
  [[nodiscard]] virtual std::vector<std::size_t> getSelectedItems() const = 0;
  [[nodiscard]] virtual std::optional<std::size_t> getSelectionMark() const = 0;
  // `select` false deselects them; `addToSelection` false replaces the current selection.
  virtual void selectItems(std::vector<std::size_t> const& rows, bool select, bool addToSelection) = 0;
  virtual void deselectItemRange(std::size_t first, std::size_t last) = 0;
  virtual void ensureThatItemIsVisible(std::size_t row) = 0;
  virtual void redrawAllItems() = 0;
  virtual void setColumnWidthInPixels(std::size_t column, int width) = 0;
  virtual void enableSorting(bool enable) = 0;
};

}  // namespace qor::ui
