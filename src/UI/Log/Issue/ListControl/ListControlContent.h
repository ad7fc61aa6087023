#pragma once

#include "QorIssueUi/Core/Utilities/PositionHashIndex.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlContentInterface.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/SearchFilter/SearchFilterInterface.h"

#include <memory>
#include <vector>

namespace qor::log::issue::ui {

// The rows of a list control, merged by object Guid, with the search filter that narrows them.
//
// Invariant: every row's object Guid has exactly one entry in m_objectGuidToIndexInList, whose
// value is the row's storage index; rows are only appended, never reordered or removed one by
// one. All rows without object share the null Guid's entry and so one row.
class ListControlContent : public ListControlContentInterface {
 public:
  // Owns `searchFilter`; a null one is replaced by a SearchFilter.
  explicit ListControlContent(std::unique_ptr<SearchFilterInterface> searchFilter);

  [[nodiscard]] std::size_t iItemCountGet() const override;
  [[nodiscard]] std::pair<ObjectIdentifier, Guid> objectAndModelIdentifierFromIndex(
      std::size_t index) const override;
  void vReset() override;
  void vItemAdd(std::unique_ptr<ListControlItemInterface>&& item) override;
  void forEachItem(std::function<void(ListControlItemInterface&, std::size_t)> const& function) override;
  // True when `index` is a row shown.
  [[nodiscard]] bool boIsItemIndexValid(std::size_t index) const override;
  [[nodiscard]] ListControlItemInterface const& itemFromIndex(std::size_t index) const override;
  // Display indices of the related rows that are shown (while a search is active, related rows
  // it hides are left out). An invalid index ("Item index out of range.") or a related object
  // without row ("Object guid missing in m_objectGuidToIndexInList.") is reported and answers
  // an empty set.
  [[nodiscard]] std::set<std::size_t> itemRelatedItemsGet(std::size_t index) const override;
  [[nodiscard]] std::optional<std::size_t> getItemIndexFromObjectIdentifier(
      ObjectIdentifier const& object) const override;
  [[nodiscard]] bool isItemUnread(std::size_t index) const override;
  [[nodiscard]] std::uint64_t numberOfUnreadOnItem(std::size_t index) const override;
  [[nodiscard]] std::optional<std::size_t> iIndexOfNextUnreadItem(
      std::size_t start, UnreadItemIndexStartFromState state) const override;
  [[nodiscard]] std::optional<std::size_t> iIndexOfPreviousUnreadItem(
      std::size_t start, UnreadItemIndexStartFromState state) const override;
  void setSearchFilter(std::string const& text) override;

 private:
  // Merges `item` into the stored row at `storageIndex` ("Index out of range." when there is none).
  void vInstanceAddToExistingItem(std::size_t storageIndex, ListControlItemInterface const& item);
  [[nodiscard]] std::optional<std::size_t> getFilteredIndexOfNextOrPreviousUnreadItem(
      std::size_t start, UnreadItemIndexStartFromState state, bool forward) const;
  // The display index of a stored row; empty when the search hides it.
  [[nodiscard]] std::optional<std::size_t> displayIndexFromStorageIndex(std::size_t storageIndex) const;

  // Reads a row's object Guid for m_objectGuidToIndexInList.
  [[nodiscard]] Guid const& objectGuidOfRow(std::size_t storageIndex) const {
    return m_items[storageIndex]->objectIdentifier().objectGuid;
  }
  [[nodiscard]] std::optional<std::size_t> storageIndexOfObject(Guid const& object) const;

  // Row positions hashed by their object Guid, which the rows themselves hold.
  utilities::PositionHashIndex m_objectGuidToIndexInList;
  std::vector<std::shared_ptr<ListControlItemInterface>> m_items;
  std::unique_ptr<SearchFilterInterface> m_searchFilter;
};

}  // namespace qor::log::issue::ui
