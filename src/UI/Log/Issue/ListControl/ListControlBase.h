#pragma once

#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlBaseOwnerInterface.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlContentInterface.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlInterface.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlTextPool.h"

#include <memory>
#include <optional>
#include <vector>

namespace qor::log::issue::ui {

// What every list control shares: it binds a list content to a toolkit list control in virtual
// mode (the toolkit keeps only counts and asks for every text, style and header), and handles
// selection, read state, the extra info list box, cache rebuilds, the search and stepping to
// unread rows. Derived classes supply the columns, the report items and the read-state writes.
//
// Selection protocol: vOnSelectionAboutToChange (from the toolkit's selection event) takes a copy
// of the two flags that say what this change does; vOnSelectionChanged (from idle processing)
// acts on the copy. Operations that select rows themselves set the flags around the toolkit call,
// which raises the selection event re-entrantly, so the change they cause is recognised later.
class ListControlBase : public ListControlInterface {
 public:
  // `listControl` may be null (nothing is shown). The owner outlives the list control. A null
  // `content` is replaced by an empty ListControlContent with a SearchFilter.
  ListControlBase(std::shared_ptr<qor::ui::ListControl> listControl, ListControlBaseOwnerInterface& owner,
                  std::unique_ptr<ListControlContentInterface> content);
  // Releases the content, then the toolkit control.
  ~ListControlBase() override;
  ListControlBase(ListControlBase const&) = delete;
  ListControlBase& operator=(ListControlBase const&) = delete;

  [[nodiscard]] std::shared_ptr<qor::ui::ListControl> getListControl() override { return m_listControl; }
  ExtraInfoListBoxInterface* pExtraInfoListBox() override;
  void vReset() override;
  [[nodiscard]] std::string getTextFromId(int id) override;
  void vOnContextMenu(qor::ui::ItemInfo const& item, qor::ui::PopupMenu& menu) override;
  void vOnContextMenuItemSelected(qor::ui::ItemInfo const& item, int id) override;
  // A click in the read-state column of a selected row (with `flag` false) toggles the read state
  // of every selected row and answers true; any other click answers false.
  bool boOnEditOnSelectEvent(qor::ui::ItemInfo const& item, bool flag) override;
  // Hands the host the objects of the selected rows (also an empty list).
  void vUpdatePositionMarkers() override;
  void vOnColumnHeaderStringGet(std::size_t column, std::string& text) override;
  // The cached text; reads no host object.
  void vOnItemStringGet(qor::ui::ItemInfo const& item, std::string& text) override;
  // False for the type-icon and read-state columns.
  [[nodiscard]] bool isColumnNameToBeDisplayedInHeader(std::size_t column) const override;
  void vOnColumnTextGet(std::size_t column, std::string& text) override;
  // The issues of the selected rows, or of every row shown when none is selected.
  void vUpdateExtraInfoListBoxAccordingToCurrentSelection() override;
  // Unread rows are bold.
  void vOnItemStyleGet(qor::ui::ItemInfo const& item, qor::ui::ItemStyle& style) override;
  void vOnOwnerDraw(qor::ui::OwnerDrawData const& data) override;
  void forEachItem(std::function<void(ListControlItemInterface const&)> function) const override;
  [[nodiscard]] std::vector<std::size_t> selectedItemsGet() const override;
  void vOnSelectionAboutToChange() override;
  void vOnSelectionChanged() override;
  [[nodiscard]] std::size_t iItemCountGet() const override;
  // The first column of the read-state attribute, 18 pixels wide.
  [[nodiscard]] std::optional<std::pair<std::size_t, std::size_t>> readStateColumnIndexAndSizeGet()
      const override;
  [[nodiscard]] std::set<std::size_t> itemRelatedItemsGet(std::size_t index) const override;
  // The content's itemsRelatedItemsGet.
  [[nodiscard]] std::set<std::size_t> itemsRelatedItemsGet(
      std::vector<std::size_t> const& indices) const override;
  // Column texts of every stored row (matching the search or not); the only place the host is
  // asked for them. The description column of a row without object falls back to
  // getDescriptionForItemWithoutObject, and every description starts with seven spaces for a
  // read row and five for an unread one.
  void vRebuildCache() override;
  // Narrows the rows shown and refreshes the toolkit's row count and the extra info list box. The
  // selected rows the search still shows stay selected, at their new places, and so does the
  // selection mark; the others are deselected. This marks no row read and leaves the position
  // markers.
  void vSetSearchFilter(std::string const& text) override;
  [[nodiscard]] std::optional<std::size_t> iNextPreviousUnreadItemSelect(
      UnreadItemToSelect which) const override;
  void selectItemsFromObjectIdentifiersWithoutUpdatingListBox(
      std::vector<ObjectIdentifier> const& objects) const override;
  void selectItemFromObjectIdentifiers(std::vector<ObjectIdentifier> const& objects) const override;
  [[nodiscard]] bool boIsItemIndexValid(std::size_t index) override;
  void updateReadStateOfItems(std::vector<std::size_t> const& indices, bool toggle) override;

  // Whether the selection changes that begin from now on mark the selected rows read (and update
  // the position markers), as they do unless a host's own walk over the rows, which the person
  // did not choose, turns it off for its time.
  void selectionMarksReadSet(bool marks) const { m_boSelectionUpdatesReadState = marks; }
  [[nodiscard]] bool selectionMarksRead() const { return m_boSelectionUpdatesReadState; }

  static constexpr std::size_t kReadStateColumnWidth = 18;  // pixels

 protected:
  void addItemEntriesToExtraInfoListBox(std::size_t index) override;
  // The extra info box for the first `rows` rows shown, as their entries added one by one would
  // fill it, but counted (ExtraInfoListBoxInterface::boEntriesShowCounted); false, with the box
  // unchanged, when the list cannot. The base cannot.
  virtual bool boShowEveryRowInExtraInfoListBoxCounted(ExtraInfoListBoxInterface& box, std::size_t rows);

  // The first column showing `attribute`.
  [[nodiscard]] std::optional<std::size_t> iColumnIndexFromAttribute(IssueObjectAttribute attribute) const;
  // True when every row at `indices` is read (also for no rows). The read-state toggle relies on
  // exactly this answer despite the name.
  [[nodiscard]] bool boIsAllSelectedUnread(std::vector<std::size_t> const& indices) const;

  // The attribute of every column, in column order.
  [[nodiscard]] std::vector<IssueObjectAttribute> columnAttributes() const;
  // What vRebuildCache does for one row, its texts going to `textPool`.
  void rebuildItemCache(ListControlItemInterface& item, std::vector<IssueObjectAttribute> const& columns,
                        std::shared_ptr<ListControlTextPool> const& textPool);

  [[nodiscard]] ListControlContentInterface& content() const { return *m_content; }
  [[nodiscard]] ListControlBaseOwnerInterface& owner() const { return m_owner; }

 private:
  std::shared_ptr<qor::ui::ListControl> m_listControl;
  std::unique_ptr<ListControlContentInterface> m_content;
  // Selection changes mark the selected rows read and update the position markers.
  mutable bool m_boSelectionUpdatesReadState = true;
  // Set while selectItemsFromObjectIdentifiersWithoutUpdatingListBox runs.
  mutable bool m_boSelectingWithoutListBoxUpdate = false;
  // What the selection change under way does, fixed when it begins.
  // (Cleared by a navigation step, which may end a change that began earlier.)
  mutable bool m_boThisChangeUpdatesReadState = true;
  bool m_boThisChangeUpdatesListBox = true;
  ListControlBaseOwnerInterface& m_owner;
};

}  // namespace qor::log::issue::ui
