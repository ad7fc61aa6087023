#pragma once

#include "QorIssueUi/Application/Log/Issue/IssueObjectAttribute.h"
#include "QorIssueUi/Application/Log/Issue/ObjectIdentifier.h"
#include "QorIssueUi/Application/Log/Issue/ReportItemInterface.h"
#include "QorIssueUi/Core/Node/NodeInterface.h"
#include "QorIssueUi/Qor/Ui/ItemInfo.h"
#include "QorIssueUi/Qor/Ui/ItemStyle.h"
#include "QorIssueUi/Qor/Ui/ListControl.h"
#include "QorIssueUi/Qor/Ui/OwnerDrawData.h"
#include "QorIssueUi/Qor/Ui/PopupMenu.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace qor::log::issue::ui {

class ExtraInfoListBoxInterface;
class ListControlItemInterface;

// What the panel talks to: one list content shown in one virtual toolkit list control.
//
// Every row index exchanged here is a display index (a position among the rows shown while a
// search is active). Selection changes run in two steps: the panel calls
// vOnSelectionAboutToChange from the toolkit's selection event and vOnSelectionChanged later,
// from idle processing. Operations that select rows in the toolkit (selectItemFromObjectIdentifiers
// and its relatives, iNextPreviousUnreadItemSelect) raise the toolkit's selection events
// re-entrantly.
class ListControlInterface {
 public:
  enum class UnreadItemToSelect { Previous = 0, Next = 1 };

  virtual ~ListControlInterface() = default;

  [[nodiscard]] virtual std::shared_ptr<qor::ui::ListControl> getListControl() = 0;
  // May be null.
  virtual ExtraInfoListBoxInterface* pExtraInfoListBox() = 0;
  // Empties the content and the toolkit's row count.
  virtual void vReset() = 0;
  // The display text with the id `id` (menu entries).
  [[nodiscard]] virtual std::string getTextFromId(int id) = 0;
  virtual void vOnContextMenu(qor::ui::ItemInfo const& item, qor::ui::PopupMenu& menu) = 0;
  virtual void vOnContextMenuItemSelected(qor::ui::ItemInfo const& item, int id) = 0;
  // A click on a cell of a selected row (the toolkit's edit-on-select event); true when the click
  // was handled. `flag` is the toolkit's. What the panel calls: boOnEditOnSelectEvent is the
  // list's own.
  bool editOnSelectEvent(qor::ui::ItemInfo const& item, bool flag) {
    return boOnEditOnSelectEvent(item, flag);
  }
  virtual void vUpdatePositionMarkers() = 0;
  virtual void vOnColumnHeaderStringGet(std::size_t column, std::string& text) = 0;
  virtual void vOnItemStringGet(qor::ui::ItemInfo const& item, std::string& text) = 0;
  [[nodiscard]] virtual bool isColumnNameToBeDisplayedInHeader(std::size_t column) const = 0;
  virtual void vOnColumnTextGet(std::size_t column, std::string& text) = 0;
  virtual void vUpdateExtraInfoListBoxAccordingToCurrentSelection() = 0;
  virtual void vOnItemStyleGet(qor::ui::ItemInfo const& item, qor::ui::ItemStyle& style) = 0;
  virtual void vOnOwnerDraw(qor::ui::OwnerDrawData const& data) = 0;
  // Custom list controls fill themselves from the selected custom node here; the default reports
  // "Function not implemented".
  virtual void vContentUpdateFromNode(node::NodeInterface const& node);
  // Every stored row in storage order, matching an active search or not.
  virtual void forEachItem(std::function<void(ListControlItemInterface const&)> function) const = 0;
  // The toolkit's selected rows, ascending.
  [[nodiscard]] virtual std::vector<std::size_t> selectedItemsGet() const = 0;
  virtual void vOnSelectionAboutToChange() = 0;
  virtual void vOnSelectionChanged() = 0;
  [[nodiscard]] virtual std::size_t iColumnCountGet() const = 0;
  // The number of rows shown.
  [[nodiscard]] virtual std::size_t iItemCountGet() const = 0;
  // The read-state column and its width in pixels; empty when there is none.
  [[nodiscard]] virtual std::optional<std::pair<std::size_t, std::size_t>> readStateColumnIndexAndSizeGet()
      const = 0;
  // The rows related to the row at `index` (rows of the other objects of its issues).
  [[nodiscard]] virtual std::set<std::size_t> itemRelatedItemsGet(std::size_t index) const = 0;
  // Recomputes every row's cached texts; the panel calls it after filling the list.
  virtual void vRebuildCache() = 0;
  virtual void vSetSearchFilter(std::string const& text) = 0;
  // Selects the next or previous unread row without marking it read; answers its number of
  // unread instances, or empty when there is none.
  [[nodiscard]] virtual std::optional<std::size_t> iNextPreviousUnreadItemSelect(
      UnreadItemToSelect which) const = 0;
  // As selectItemFromObjectIdentifiers, but the selection change that follows leaves the extra
  // info list box as it is.
  virtual void selectItemsFromObjectIdentifiersWithoutUpdatingListBox(
      std::vector<ObjectIdentifier> const& objects) const = 0;
  // Selects the rows of those objects that have one and scrolls to the first.
  virtual void selectItemFromObjectIdentifiers(std::vector<ObjectIdentifier> const& objects) const = 0;
  // The report items of the row at `index`.
  [[nodiscard]] virtual std::vector<std::unique_ptr<ReportItemInterface>> getReportItemsForItem(
      std::size_t index) = 0;
  [[nodiscard]] virtual IssueObjectAttribute iAttributeFromColumnIndex(std::size_t column) const = 0;

 protected:
  // What editOnSelectEvent answers.
  virtual bool boOnEditOnSelectEvent(qor::ui::ItemInfo const& item, bool flag) = 0;
  // The description of a row without object, shown when the host has no text for it.
  [[nodiscard]] virtual std::string getDescriptionForItemWithoutObject(
      ListControlItemInterface const& item) const = 0;

 public:
  [[nodiscard]] virtual bool boIsItemIndexValid(std::size_t index) = 0;
  // Sets the read state of the rows at `indices`: read when `toggle` is false; otherwise
  // toggled as a whole (unread when all were read, read otherwise).
  virtual void updateReadStateOfItems(std::vector<std::size_t> const& indices, bool toggle) = 0;

 protected:
  // Hands the issues of the row at `index` to the extra info list box.
  virtual void addItemEntriesToExtraInfoListBox(std::size_t index) = 0;

 public:
  // The report object handed to the attribute getter for the column texts of `item`.
  [[nodiscard]] virtual std::unique_ptr<ReportItemInterface> createReportItem(
      ListControlItemInterface const& item) = 0;
  // The rows related to any of the rows at `indices`: the union of itemRelatedItemsGet over
  // them, which is what this default answers; the module's lists answer it in one pass over the
  // issues of those rows.
  [[nodiscard]] virtual std::set<std::size_t> itemsRelatedItemsGet(
      std::vector<std::size_t> const& indices) const;
};

}  // namespace qor::log::issue::ui
