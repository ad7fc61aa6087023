#pragma once

#include "QorIssueUi/Qor/Event/Event.h"
#include "QorIssueUi/Qor/Ui/ItemInfo.h"
#include "QorIssueUi/Qor/Ui/ItemStyle.h"
#include "QorIssueUi/Qor/Ui/ListControlNativeInterface.h"
#include "QorIssueUi/Qor/Ui/OwnerDrawData.h"
#include "QorIssueUi/Qor/Ui/PopupMenu.h"
#include "QorIssueUi/Qor/Ui/Window.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qor::ui {

// The toolkit's report-style list in virtual mode. Without a native interface every operation
// reports "List control interface not set." and answers a neutral value (0, empty, nothing;
// true for isUsingReportStyle). setItemCount, getColumnCount and enableSorting also report
// "Only applies to report style controls." on a control that is not in report style.
class ListControl : public Window {
public:
  using ItemInfo = ui::ItemInfo;
  using ItemStyle = ui::ItemStyle;

  explicit ListControl(std::unique_ptr<ListControlNativeInterface> native);
  ~ListControl() override;

  // Sets the row count, then invalidates the window (false, false).
  void setItemCount(std::size_t count);
  void setItemAndColumnCounts(std::size_t items, std::size_t columns);
  [[nodiscard]] std::size_t getItemCount() const;
  [[nodiscard]] std::size_t getColumnCount() const;
  [[nodiscard]] std::size_t getSelectedItemCount() const;
  [[nodiscard]] std::vector<std::size_t> getSelectedItems() const;
  [[nodiscard]] std::optional<std::size_t> getSelectionMark() const;
  [[nodiscard]] bool isUsingReportStyle() const;
  void selectItems(std::vector<std::size_t> const& rows, bool select, bool addToSelection);
  void selectItem(std::size_t row, bool select, bool addToSelection);
  void deselectItemRange(std::size_t first, std::size_t last);
  void ensureThatItemIsVisible(std::size_t row);
  void redrawAllItems();
  void setColumnWidthInPixels(std::size_t column, int width);
  void enableSorting(bool enable);

  // What the native list asks; neutral answers without handlers.
  [[nodiscard]] std::string columnHeaderTextGet(std::size_t column);
  [[nodiscard]] std::string itemTextGet(ItemInfo const& item);
  [[nodiscard]] ItemStyle itemStyleGet(ItemInfo const& item);
  [[nodiscard]] bool isRowRelated(std::size_t row);
  [[nodiscard]] bool isColumnNameShown(std::size_t column);

  Event<Window, void, ItemInfo const&, PopupMenu&> contextMenu{this};
  Event<Window, void, ItemInfo const&, int> contextMenuItemSelected{this};
  Event<Window, void, ItemInfo const&> itemSelected{this};
  Event<Window, void, ItemInfo const&> itemDeselected{this};
  // A click on a cell of a selected row; answers true when the click was handled.
  Event<Window, bool, ItemInfo const&, bool> editOnSelect{this};
  Event<Window, std::string, std::size_t> columnHeaderText{this};
  Event<Window, std::string, ItemInfo const&> itemText{this};
  Event<Window, ItemStyle, ItemInfo const&> itemStyle{this};
  Event<Window, void, OwnerDrawData const&> ownerDraw{this};
  Event<Window, bool, std::size_t> rowRelated{this};
  Event<Window, bool, std::size_t> columnNameShown{this};

  [[nodiscard]] ListControlNativeInterface* nativeList() const { return m_native; }

private:
  ListControlNativeInterface* m_native;  // owned by Window
};

}  // namespace qor::ui
