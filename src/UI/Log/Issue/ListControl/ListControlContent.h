#pragma once

#include "QorIssueUi/Core/Utilities/PositionHashIndex.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlContentInterface.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/SearchFilter/SearchFilterInterface.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qor::log::issue::ui {

// The rows of a list control, merged by object Guid, with the search filter that narrows them.
//
// Invariant: every row's object Guid has exactly one entry in m_objectGuidToArrival, whose value
// is the row's place in m_arrivals; all rows without object share the null Guid's entry and so
// one row. Rows are appended in the order they are first added; a patching list may move single
// rows (itemMoveBefore) or put them all in a new order (itemsReorder).
//
// The storage index of a row is its place in m_items. It is found from the object without an
// index that follows every move: each row carries an order key, ascending along m_items
// (m_keys), and m_arrivalKeys holds the same key by arrival, so the storage index is a bisection
// of m_keys. A moved row takes a key between its new neighbours' and only the rows it passes
// slide by one; when two neighbours leave no key between them, every key is dealt again.
//
// A list that patches its rows may take single rows out (itemsRemove): the row's slot stays
// empty, and keeps its key, so the storage indices of the others, the index and the search's
// matches stay valid, and the display indices skip the empty slots (m_holes). The slots are
// closed up once they are more than an eighth of the rows.
class ListControlContent : public ListControlContentInterface {
 public:
  // Owns `searchFilter`; a null one is replaced by a SearchFilter.
  explicit ListControlContent(std::unique_ptr<SearchFilterInterface> searchFilter);

  [[nodiscard]] std::size_t iItemCountGet() const override;
  [[nodiscard]] std::pair<ObjectIdentifier, Guid> objectAndModelIdentifierFromIndex(
      std::size_t index) const override;
  void vReset() override;
  void vItemAdd(std::unique_ptr<ListControlItemInterface>&& item) override;
  void forEachItem(std::function<void(ListControlItemInterface&, std::size_t)> function) override;
  // True when `index` is a row shown.
  [[nodiscard]] bool boIsItemIndexValid(std::size_t index) const override;
  [[nodiscard]] ListControlItemInterface const& itemFromIndex(std::size_t index) const override;
  // Display indices of the related rows that are shown (while a search is active, related rows
  // it hides are left out). An invalid index ("Item index out of range.") or a related object
  // without row ("Object guid missing in m_objectGuidToIndexInList.") is reported and answers
  // an empty set.
  [[nodiscard]] std::set<std::size_t> itemRelatedItemsGet(std::size_t index) const override;
  // The union of itemRelatedItemsGet over `indices`, with the same reports. The rows whose related
  // objects come from their issues are answered from each issue once: an issue held by two of
  // the rows relates every row of its objects, one held by a single row all but that row.
  [[nodiscard]] std::set<std::size_t> itemsRelatedItemsGet(
      std::vector<std::size_t> const& indices) const override;
  [[nodiscard]] std::optional<std::size_t> getItemIndexFromObjectIdentifier(
      ObjectIdentifier const& object) const override;
  [[nodiscard]] bool isItemUnread(std::size_t index) const override;
  [[nodiscard]] std::uint64_t numberOfUnreadOnItem(std::size_t index) const override;
  [[nodiscard]] std::optional<std::size_t> iIndexOfNextUnreadItem(
      std::size_t start, UnreadItemIndexStartFromState state) const override;
  [[nodiscard]] std::optional<std::size_t> iIndexOfPreviousUnreadItem(
      std::size_t start, UnreadItemIndexStartFromState state) const override;
  void setSearchFilter(std::string const& text) override;

  // For the patching list: the storage index of the row of `object`, the row stored there (null
  // for an index without row), and taking rows out (their objects lose their entries; the display
  // indices after them move up). Storage indices stay valid until the next itemsRemove. The filter is the
  // search filter the content owns.
  [[nodiscard]] std::optional<std::size_t> storageIndexOfObject(Guid const& object) const;
  [[nodiscard]] ListControlItemInterface* storedItem(std::size_t storageIndex) const;
  void itemsRemove(std::vector<std::size_t> const& storageIndices);
  // The stored rows in the order of `order` (storage indices, each row once); the empty slots
  // close, the index and the search follow.
  void itemsReorder(std::vector<std::size_t> const& order);
  // Moves the row at `storageIndex` to just before the row at `before` (the end when `before` is
  // storedCount()); the rows in between slide by one, the empty slots and the search's matches
  // with them. Costs the slide, not a pass over every row (unless the keys have to be dealt
  // again, which closes the empty slots). Storage indices taken before are stale afterwards.
  void itemMoveBefore(std::size_t storageIndex, std::size_t before);
  [[nodiscard]] std::size_t storedCount() const { return m_items.size(); }

  // For a fill of many rows, which merges most of its issues into new rows: room for `rows` rows
  // in all, so that the vectors and the object index do not grow (and copy) on the way.
  void reserve(std::size_t rows);
  // Gives back the room reserve left unused when it is more than the rows take (a fill's
  // estimate that came out high); the rows, their order and the index stay as they are.
  void releaseUnusedRoom();
  // The row of `object` found by its arrival, without the storage index (which a fill does not
  // need); null when the object has no row. A row may be appended to in place.
  [[nodiscard]] ListControlItemInterface* rowOfObject(Guid const& object) const;
  // Adds `item`, whose object has no row yet (rowOfObject answered null), as vItemAdd adds it.
  // A fill hands rows made with std::make_shared: the row and its count in one allocation.
  void itemAddNew(std::shared_ptr<ListControlItemInterface> item);
  // Starts loading the index slot a look-up of `object` begins at (a fill asks a few issues ahead).
  void prefetchObject(Guid const& object) const;
  [[nodiscard]] std::size_t holeCount() const { return m_holes.size(); }
  [[nodiscard]] SearchFilterInterface& searchFilter() const { return *m_searchFilter; }

 private:
  [[nodiscard]] std::optional<std::size_t> getFilteredIndexOfNextOrPreviousUnreadItem(
      std::size_t start, UnreadItemIndexStartFromState state, bool forward) const;
  // The display index of a stored row; empty when the search hides it.
  [[nodiscard]] std::optional<std::size_t> displayIndexFromStorageIndex(std::size_t storageIndex) const;
  // Adds the display index of the row of `object` to `related` when the row is shown; false when
  // the object has no row.
  bool relatedRowAdd(Guid const& object, std::set<std::size_t>& related) const;

  [[nodiscard]] Guid const& objectGuidOfRow(std::size_t storageIndex) const {
    return m_items[storageIndex]->objectIdentifier().objectGuid;
  }
  // Reads an arrival's object Guid for m_objectGuidToArrival.
  [[nodiscard]] Guid const& objectGuidOfArrival(std::size_t arrival) const {
    return m_arrivals[arrival]->objectIdentifier().objectGuid;
  }
  [[nodiscard]] std::optional<std::size_t> arrivalOfObject(Guid const& object) const;
  // The key after every row's, or empty when the keys ran out.
  [[nodiscard]] std::optional<std::uint64_t> keyAfterLast() const;
  // A display index as a storage index (past the rows shown: past the stored rows).
  [[nodiscard]] std::size_t storageIndexOf(std::size_t displayIndex) const;
  // Closes the empty slots, deals the keys again and searches again.
  void closeHoles();

  // Places in m_arrivals hashed by their rows' object Guid, which the rows themselves hold.
  utilities::PositionHashIndex m_objectGuidToArrival;
  // The rows in the order they arrived (null once taken out) and their keys; both in that order
  // until closeHoles makes it the order of m_items again.
  std::vector<ListControlItemInterface*> m_arrivals;
  std::vector<std::uint64_t> m_arrivalKeys;
  // The rows, shared with the search filter as it is handed them (the fill makes each row with
  // its count in one allocation).
  std::vector<std::shared_ptr<ListControlItemInterface>> m_items;
  std::vector<std::uint64_t> m_keys;  // the order key of each slot of m_items, strictly ascending
  // Storage indices of the rows taken out, ascending; their slots in m_items are null.
  std::vector<std::size_t> m_holes;
  std::unique_ptr<SearchFilterInterface> m_searchFilter;
  std::string m_searchText;  // the text last handed to the search filter
};

}  // namespace qor::log::issue::ui
