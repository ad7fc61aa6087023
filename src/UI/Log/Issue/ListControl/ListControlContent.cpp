/*
 * Stores the rows of an issue list and translates between an object, its place in storage and its
 * row on screen. A row's object leads through a hash index to its arrival, the arrival to a sort
 * key, and a binary search for that key in m_keys to the storage index, so a move rewrites one
 * row's key and not those of the rows it passes. Removed rows leave empty slots, noted in m_holes
 * in ascending order, until closeHoles packs storage and deals keys, arrivals and index again.
 * Display indices skip those slots and, while a search is active, come from the search filter,
 * which works on storage indices. Code that changes the rows must keep m_items and m_keys
 * parallel, likewise m_arrivals and m_arrivalKeys.
 */
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlContent.h"

#include "QorIssueUi/Qor/Assert/AssertReport.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlItem.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlItemBase.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/SearchFilter/SearchFilter.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>
#include <utility>

namespace qor::log::issue::ui {

namespace {

// What itemFromIndex answers for an index without row when there is no first row either: no
// object, no instances, no cached texts.
class EmptyListControlItem final : public ListControlItemBase {
 public:
  [[nodiscard]] ObjectIdentifier const& objectIdentifier() const override { return m_objectIdentifier; }
  [[nodiscard]] Guid getModel() const override { return {}; }
  void append(ListControlItemInterface const& /*other*/) override {}
  // Counts as read, so isItemUnread answers false for it and the list does not draw it bold.
  [[nodiscard]] bool isRead() const override { return true; }
  [[nodiscard]] std::uint64_t numberOfUnread() const override { return 0; }
  [[nodiscard]] std::set<ObjectIdentifier> const& relatedObjectsGet() const override {
    return m_relatedObjects;
  }

 private:
  // Both members exist because the getters answer by reference and need something that outlives
  // the call.
  ObjectIdentifier m_objectIdentifier;
  std::set<ObjectIdentifier> m_relatedObjects;
};

// The distance between the keys of rows dealt in a row: room for 32 moves between the same two
// rows before the keys are dealt again, and for 2^32 rows.
constexpr std::uint64_t kKeyGap = std::uint64_t{1} << 32U;

// One shared instance for the whole run, so the reference itemFromIndex hands out stays valid
// after the call.
ListControlItemInterface const& emptyItem() {
  static EmptyListControlItem const item;
  return item;
}

}  // namespace

// A null filter is replaced by a SearchFilter, which lets the other methods use m_searchFilter
// without a null check.
ListControlContent::ListControlContent(std::unique_ptr<SearchFilterInterface> searchFilter)
    : m_searchFilter(searchFilter ? std::move(searchFilter) : std::make_unique<SearchFilter>()) {}

// The number of rows shown, not stored: 7 slots with 2 of them empty give 5 while no search is
// active.
std::size_t ListControlContent::iItemCountGet() const {
  if (m_searchFilter->isSearchActive()) {
    return m_searchFilter->getItemCountContainingSearchFilter();
  }
  return m_items.size() - m_holes.size();
}

// Does not check its argument: a display index past the last row can give a storage index at or
// past the end of m_items, so callers compare the result with the size before using it.
std::size_t ListControlContent::storageIndexOf(std::size_t displayIndex) const {
  if (m_searchFilter->isSearchActive() || m_holes.empty()) {
    return m_searchFilter->getUnfilteredIndex(displayIndex);
  }
  // m_holes[j] - j rows are shown before the j-th hole: the row shown at `displayIndex` has as
  // many holes before it as there are holes with fewer rows before them than that.
  std::size_t low = 0;
  // With holes at 2 and 5 the slots shown are 0, 1, 3, 4, 6. For display index 2 the second hole
  // has 5 - 1 = 4 rows before it, too many, and the first has 2, which counts, so low ends at 1
  // and the answer is slot 3.
  std::size_t high = m_holes.size();
  while (low < high) {
    std::size_t const middle = low + (high - low) / 2;
    if (m_holes[middle] - middle <= displayIndex) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return displayIndex + low;
}

// Throws for an index without row, where itemFromIndex reports and answers a substitute. Callers
// with a possibly stale index ask boIsItemIndexValid first, as vUpdatePositionMarkers does.
std::pair<ObjectIdentifier, Guid> ListControlContent::objectAndModelIdentifierFromIndex(
    std::size_t index) const {
  std::size_t const storageIndex = storageIndexOf(index);
  if (storageIndex >= m_items.size() || !m_items[storageIndex]) {
    throw std::out_of_range("List control index out of range.");
  }
  auto const& item = *m_items[storageIndex];
  return {item.objectIdentifier(), item.getModel()};
}

// The arrivals are bare pointers into the rows m_items owns, so they go before the rows do. The
// search filter and m_searchText are left as they are: a reset drops rows, not the search.
void ListControlContent::vReset() {
  m_objectGuidToArrival.clear();
  m_arrivals.clear();
  m_arrivals.shrink_to_fit();
  m_arrivalKeys.clear();
  m_arrivalKeys.shrink_to_fit();
  m_items.clear();
  m_keys.clear();
  m_keys.shrink_to_fit();
  m_holes.clear();
}

// Takes a storage index, not a display index, and answers null for an empty slot as well as for an
// index past the end.
ListControlItemInterface* ListControlContent::storedItem(std::size_t storageIndex) const {
  return storageIndex < m_items.size() ? m_items[storageIndex].get() : nullptr;
}

// The slots are emptied one by one and packed only after the loop, so the storage indices passed
// in keep their meaning throughout. An index given twice finds its slot empty the second time and
// is skipped.
void ListControlContent::itemsRemove(std::vector<std::size_t> const& storageIndices) {
  auto* const filter = dynamic_cast<SearchFilter*>(m_searchFilter.get());
  for (std::size_t const storageIndex : storageIndices) {
    if (storageIndex >= m_items.size() || !m_items[storageIndex]) {
      continue;
    }
    Guid const& object = objectGuidOfRow(storageIndex);
    if (std::optional<std::size_t> const arrival = arrivalOfObject(object)) {
      // Erased while the arrival still points at its row, because the index is handed a callback
      // that hashes the object behind an arrival. Clearing the pointer first would leave that
      // callback nothing to read.
      m_objectGuidToArrival.erase(static_cast<utilities::PositionHashIndex::Position>(*arrival),
                                  GuidHash{}(object),
                                  [this](std::size_t at) { return GuidHash{}(objectGuidOfArrival(at)); });
      m_arrivals[*arrival] = nullptr;
    }
    if (filter != nullptr) {
      filter->rowRemoved(storageIndex);
    }
    // Comes after the last use of `object`, a reference to the guid of this row. The slot's entry
    // in m_keys stays, which keeps m_keys parallel to m_items and sorted for the binary search.
    m_items[storageIndex].reset();
    m_holes.insert(std::lower_bound(m_holes.begin(), m_holes.end(), storageIndex), storageIndex);
  }
  // Packing touches every row, so it waits for more than 64 holes that also make up more than an
  // eighth of the slots: of 1000 slots, 125 holes stay (8 * 125 = 1000) and the 126th closes them.
  if (m_holes.size() > 64 && 8 * m_holes.size() > m_items.size()) {
    closeHoles();
  }
}

// `order` names storage indices in their new sequence. A row it leaves out is dropped from the
// list, and one it names twice is taken once, since its pointer has been moved out by then.
void ListControlContent::itemsReorder(std::vector<std::size_t> const& order) {
  std::vector<std::shared_ptr<ListControlItemInterface>> items;
  items.reserve(order.size());
  for (std::size_t const storageIndex : order) {
    if (storageIndex < m_items.size() && m_items[storageIndex]) {
      items.push_back(std::move(m_items[storageIndex]));
    }
  }
  m_items = std::move(items);
  m_keys.assign(m_items.size(), 0);  // dealt again below
  // Between the assignment of m_items and this call the arrivals, their keys and the index still
  // describe the old rows, so nothing may look up an object in between.
  closeHoles();
}

// `before` is a slot as counted before the move, and the size of m_items means the end.
void ListControlContent::itemMoveBefore(std::size_t storageIndex, std::size_t before) {
  if (storageIndex >= m_items.size() || !m_items[storageIndex] || before > m_items.size()) {
    QOR_ASSERT_REPORT("Index out of range.");
    return;
  }
  // Taking the row out shifts the slots behind it down by one: moving slot 2 before slot 5 lands
  // it in slot 4, and moving it before slot 3 leaves it where it is.
  std::size_t const to = before > storageIndex ? before - 1 : before;
  if (to == storageIndex) {
    return;
  }
  // Looked up before anything is changed, so a failed lookup leaves the rows, keys and holes as
  // they were.
  std::optional<std::size_t> const arrival = arrivalOfObject(objectGuidOfRow(storageIndex));
  if (!arrival) {
    QOR_ASSERT_REPORT("Object guid missing in m_objectGuidToArrival.");
    return;
  }
  // Rotates only the stretch between the two places. Moving slot 1 to 3 turns a b c d e into a c d
  // b e; moving slot 3 to 1 gives a d b c e.
  auto const slide = [&](auto& values) {
    if (storageIndex < to) {
      std::rotate(values.begin() + static_cast<std::ptrdiff_t>(storageIndex),
                  values.begin() + static_cast<std::ptrdiff_t>(storageIndex) + 1,
                  values.begin() + static_cast<std::ptrdiff_t>(to) + 1);
    } else {
      std::rotate(values.begin() + static_cast<std::ptrdiff_t>(to),
                  values.begin() + static_cast<std::ptrdiff_t>(storageIndex),
                  values.begin() + static_cast<std::ptrdiff_t>(storageIndex) + 1);
    }
  };
  slide(m_items);
  slide(m_keys);
  // The empty slots the row passed slide with the rows.
  std::size_t const low = std::min(storageIndex, to);
  std::size_t const high = std::max(storageIndex, to);
  for (auto hole = std::lower_bound(m_holes.begin(), m_holes.end(), low);
       hole != m_holes.end() && *hole <= high; ++hole) {
    *hole = storageIndex < to ? *hole - 1 : *hole + 1;
  }
  // The row brought its old key along, which no longer fits here; the neighbours are still in
  // order. Between 4294967296 and 8589934592 it gets 6442450944. Neighbours that differ by 1 leave
  // no number strictly between them, and a last row needs room for a whole gap above its
  // predecessor.
  std::uint64_t const below = to == 0 ? 0 : m_keys[to - 1];
  std::optional<std::uint64_t> key;
  if (to + 1 < m_keys.size()) {
    if (m_keys[to + 1] - below >= 2) {
      key = below + (m_keys[to + 1] - below) / 2;
    }
  } else if (below <= UINT64_MAX - kKeyGap) {
    key = below + kKeyGap;
  }
  if (!key) {
    closeHoles();  // no key left between the neighbours: deal them all again
    return;
  }
  m_keys[to] = *key;
  // The key is held twice, by slot and by arrival. Both copies must change together, or
  // storageIndexOfObject no longer finds the row.
  m_arrivalKeys[*arrival] = *key;
  // SearchFilter can be told of the single move; another filter has the whole search run again, as
  // its matches name storage indices that have just shifted.
  if (auto* const filter = dynamic_cast<SearchFilter*>(m_searchFilter.get())) {
    filter->rowMoved(storageIndex, to);
  } else {
    m_searchFilter->setSearchFilter(m_searchText, m_items);
  }
}

// Works from m_items alone and derives keys, arrivals and index from it, which is why itemsReorder
// and a move that ran out of keys may call it with those out of step. Storage indices taken
// earlier are void afterwards, while pointers to rows stay good.
void ListControlContent::closeHoles() {
  std::size_t kept = 0;
  for (std::size_t index = 0; index < m_items.size(); ++index) {
    if (m_items[index]) {
      // Up to the first hole a row is moved onto itself, which leaves a shared_ptr unchanged.
      m_items[kept++] = std::move(m_items[index]);
    }
  }
  m_items.resize(kept);
  m_holes.clear();
  m_keys.resize(kept);
  m_arrivals.resize(kept);
  for (std::size_t index = 0; index < kept; ++index) {
    // Starts at one gap and not at 0, so that a row can still be put before the first one: 0 is
    // the lower bound itemMoveBefore uses there.
    m_keys[index] = (index + 1) * kKeyGap;
    m_arrivals[index] = m_items[index].get();
  }
  // Arrivals are now numbered in storage order, so both key lists are the same until the next
  // move.
  m_arrivalKeys = m_keys;
  m_objectGuidToArrival.clear();
  auto const hashOf = [this](std::size_t at) { return GuidHash{}(objectGuidOfArrival(at)); };
  m_objectGuidToArrival.reserve(kept, hashOf);
  for (std::size_t at = 0; at < kept; ++at) {
    m_objectGuidToArrival.insert(at, hashOf(at), hashOf);
  }
  // The matches name storage indices, which have moved: search again.
  m_searchFilter->setSearchFilter(m_searchText, m_items);
}

// No value when another gap would overflow 64 bits. The last slot's key counts even if that slot
// is empty, as a new key must exceed every key in m_keys.
std::optional<std::uint64_t> ListControlContent::keyAfterLast() const {
  if (m_keys.empty()) {
    return kKeyGap;
  }
  if (m_keys.back() > UINT64_MAX - kKeyGap) {
    return std::nullopt;
  }
  return m_keys.back() + kKeyGap;
}

// Keeps one row per object: an item whose object already has a row is merged into that row by
// append and then released.
void ListControlContent::vItemAdd(std::unique_ptr<ListControlItemInterface>&& item) {
  if (!item) {
    return;
  }
  // The row is reached through its arrival: a fill merges without looking for storage indices.
  if (ListControlItemInterface* const row = rowOfObject(item->objectIdentifier().objectGuid)) {
    row->append(*item);
    return;
  }
  itemAddNew(std::move(item));
}

// Expects an object that has no row yet and does not check it; vItemAdd does so before calling.
// The search is not run again for the added row unless the keys have run out.
void ListControlContent::itemAddNew(std::shared_ptr<ListControlItemInterface> item) {
  if (!item) {
    return;
  }
  std::optional<std::uint64_t> key = keyAfterLast();
  if (!key) {
    closeHoles();
    key = keyAfterLast();
  }
  // The current size of m_arrivals is the position the push_back below fills. The row is not there
  // yet, so its hash is passed in instead of being read through the arrival.
  m_objectGuidToArrival.insert(m_arrivals.size(), GuidHash{}(item->objectIdentifier().objectGuid),
                               [this](std::size_t at) { return GuidHash{}(objectGuidOfArrival(at)); });
  m_arrivals.push_back(item.get());
  m_arrivalKeys.push_back(*key);
  m_keys.push_back(*key);
  m_items.push_back(std::move(item));
}

// Acts only when the room exceeds twice the rows plus 1024: with 1000 rows, room for 3024 is kept
// and more is given back.
void ListControlContent::releaseUnusedRoom() {
  if (m_items.capacity() <= 2 * m_items.size() + 1024) {
    return;
  }
  m_arrivals.shrink_to_fit();
  m_arrivalKeys.shrink_to_fit();
  m_items.shrink_to_fit();
  m_keys.shrink_to_fit();
  auto const hashOf = [this](std::size_t at) { return GuidHash{}(objectGuidOfArrival(at)); };
  // Arrivals of removed rows are null and have no object to hash, so they are left out of both the
  // count and the new index. The others keep their positions, which keeps m_arrivalKeys matching.
  std::size_t live = 0;
  for (ListControlItemInterface const* const row : m_arrivals) {
    live += row != nullptr ? 1 : 0;
  }
  m_objectGuidToArrival.clear();
  m_objectGuidToArrival.reserve(live, hashOf);
  for (std::size_t at = 0; at < m_arrivals.size(); ++at) {
    if (m_arrivals[at] != nullptr) {
      m_objectGuidToArrival.insert(at, hashOf(at), hashOf);
    }
  }
}

// Null when the object has no row. The pointer survives moves and packing, since only the owning
// pointers change places, but not the removal of the row.
ListControlItemInterface* ListControlContent::rowOfObject(Guid const& object) const {
  std::optional<std::size_t> const arrival = arrivalOfObject(object);
  return arrival ? m_arrivals[*arrival] : nullptr;
}

void ListControlContent::prefetchObject(Guid const& object) const {
  m_objectGuidToArrival.prefetch(GuidHash{}(object));
}

// `rows` is the total expected, not the number to be added. The rows, the arrivals, both key lists
// and the index grow together, so all of them get the room.
void ListControlContent::reserve(std::size_t rows) {
  m_arrivals.reserve(rows);
  m_arrivalKeys.reserve(rows);
  m_items.reserve(rows);
  m_keys.reserve(rows);
  m_objectGuidToArrival.reserve(rows, [this](std::size_t at) { return GuidHash{}(objectGuidOfArrival(at)); });
}

// Visits rows hidden by the search too and passes the storage index, which must not be used as a
// row number of the toolkit.
void ListControlContent::forEachItem(std::function<void(ListControlItemInterface&, std::size_t)> function) {
  for (std::size_t index = 0; index < m_items.size(); ++index) {
    if (m_items[index]) {
      function(*m_items[index], index);
    }
  }
}

bool ListControlContent::boIsItemIndexValid(std::size_t index) const {
  // Checked against the rows shown first: past them the search filter would report and answer
  // the index unchanged, which may name a stored row that is not shown.
  return index < iItemCountGet() && storageIndexOf(index) < m_items.size();
}

// Answers a reference even for a bad index: after the report it falls back to the first stored
// row, then to the empty item. The caller therefore cannot tell a substitute from the row asked
// for.
ListControlItemInterface const& ListControlContent::itemFromIndex(std::size_t index) const {
  std::size_t const storageIndex = storageIndexOf(index);
  if (storageIndex >= m_items.size() || !m_items[storageIndex]) {
    QOR_ASSERT_REPORT("Item index out of range.");
    for (auto const& item : m_items) {
      if (item) {
        return *item;
      }
    }
    return emptyItem();
  }
  return *m_items[storageIndex];
}

// False means only that the object has no row. A row hidden by the search answers true and adds
// nothing, so a search does not make the callers give up their result.
bool ListControlContent::relatedRowAdd(Guid const& object, std::set<std::size_t>& related) const {
  auto const storageIndex = storageIndexOfObject(object);
  if (!storageIndex) {
    return false;
  }
  // The answer is compared with the toolkit's rows, which are display indices.
  if (auto const displayIndex = displayIndexFromStorageIndex(*storageIndex)) {
    related.insert(*displayIndex);
  }
  return true;
}

// The row's own object is left out in the first branch. One related object without row makes the
// whole answer empty instead of partial.
std::set<std::size_t> ListControlContent::itemRelatedItemsGet(std::size_t index) const {
  if (!boIsItemIndexValid(index)) {
    QOR_ASSERT_REPORT("Item index out of range.");
    return {};
  }
  ListControlItemInterface const& row = itemFromIndex(index);
  std::set<std::size_t> result;
  // A row of the fill reads its related objects from its issues, shared with the issue's other
  // rows: making its own set (and keeping it) for every row of an issue naming N objects held
  // N sets of N - 1.
  if (auto const* const item = dynamic_cast<ListControlItem const*>(&row);
      item != nullptr && item->relatedObjectsFromInstances()) {
    Guid const& own = item->objectIdentifier().objectGuid;
    for (auto const& instance : item->issueInstances()) {
      for (auto const& object : instance->objects) {
        if (object.objectGuid != own && !relatedRowAdd(object.objectGuid, result)) {
          QOR_ASSERT_REPORT("Object guid missing in m_objectGuidToIndexInList.");
          return {};
        }
      }
    }
    return result;
  }
  std::set<ObjectIdentifier> const related = row.relatedObjectsGet();
  for (auto const& object : related) {
    if (!relatedRowAdd(object.objectGuid, result)) {
      QOR_ASSERT_REPORT("Object guid missing in m_objectGuidToIndexInList.");
      return {};
    }
  }
  return result;
}

// Gives the union of what itemRelatedItemsGet answers for each row, but walks the objects of an
// issue once however many of the rows hold it.
std::set<std::size_t> ListControlContent::itemsRelatedItemsGet(
    std::vector<std::size_t> const& indices) const {
  std::set<std::size_t> related;
  // The rows reading their related objects from their issues, and who holds each issue: its
  // related rows are the rows of all its objects, but for the holder's own when only one holds it.
  struct Holders {
    Guid const* onlyHolder = nullptr;  // null once two rows hold the issue
  };
  std::unordered_map<IssueInstance const*, Holders> holdersOf;
  std::vector<IssueInstance const*> issues;  // each once, in the order met
  std::vector<std::size_t> fromIssues;
  std::vector<std::size_t> rows = indices;
  // Sorted and made unique so that a repeated index is neither walked nor reported twice.
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  for (std::size_t const index : rows) {
    auto const* const item =
        boIsItemIndexValid(index) ? dynamic_cast<ListControlItem const*>(&itemFromIndex(index)) : nullptr;
    if (item == nullptr || !item->relatedObjectsFromInstances()) {
      // Reports an index without row as asked one by one.
      related.merge(itemRelatedItemsGet(index));
      continue;
    }
    fromIssues.push_back(index);
    Guid const& own = item->objectIdentifier().objectGuid;
    for (auto const& instance : item->issueInstances()) {
      // The holder is kept as a pointer to the guid inside the row, which is valid here because
      // nothing in this method changes the rows.
      auto const [at, added] = holdersOf.try_emplace(instance.get(), Holders{&own});
      if (added) {
        issues.push_back(instance.get());
      } else if (at->second.onlyHolder != nullptr && *at->second.onlyHolder != own) {
        at->second.onlyHolder = nullptr;
      }
    }
  }
  // Collected apart from `related`, so that the partial result can be thrown away if an object
  // turns out to have no row.
  std::set<std::size_t> fromInstances;
  for (IssueInstance const* const issue : issues) {
    // For an issue naming A, B and C with only A's row asked for, A is skipped and the rows of B
    // and C result. With A and B asked for, each is related to the other, so all three rows
    // result.
    Guid const* const onlyHolder = holdersOf.find(issue)->second.onlyHolder;
    for (auto const& object : issue->objects) {
      if (onlyHolder != nullptr && object.objectGuid == *onlyHolder) {
        continue;
      }
      if (!relatedRowAdd(object.objectGuid, fromInstances)) {
        // An object without row drops the answer of every row relating it, each reported: the
        // rows are asked one by one.
        for (std::size_t const index : fromIssues) {
          related.merge(itemRelatedItemsGet(index));
        }
        return related;
      }
    }
  }
  related.merge(fromInstances);
  return related;
}

// Compares the object guid only. No value covers both an object without row and one the search
// hides; vSetSearchFilter relies on the latter to drop hidden rows from the selection.
std::optional<std::size_t> ListControlContent::getItemIndexFromObjectIdentifier(
    ObjectIdentifier const& object) const {
  auto const storageIndex = storageIndexOfObject(object.objectGuid);
  if (!storageIndex) {
    return std::nullopt;
  }
  return displayIndexFromStorageIndex(*storageIndex);
}

// The index stores positions, not guids, so a candidate found by its hash is confirmed by
// comparing the guid behind the arrival.
std::optional<std::size_t> ListControlContent::arrivalOfObject(Guid const& object) const {
  return m_objectGuidToArrival.find(
      GuidHash{}(object), [this, &object](std::size_t at) { return objectGuidOfArrival(at) == object; });
}

std::optional<std::size_t> ListControlContent::storageIndexOfObject(Guid const& object) const {
  std::optional<std::size_t> const arrival = arrivalOfObject(object);
  if (!arrival) {
    return std::nullopt;
  }
  // With keys 1, 2 and 3 gaps, moving the last row to the front gives it half a gap and m_keys
  // becomes 0.5, 1, 2. Its arrival is still 2, whose key of 0.5 gaps is found in slot 0.
  std::uint64_t const key = m_arrivalKeys[*arrival];
  auto const slot = std::lower_bound(m_keys.begin(), m_keys.end(), key);
  if (slot == m_keys.end() || *slot != key) {
    QOR_ASSERT_REPORT("Row key missing in m_keys.");
    return std::nullopt;
  }
  return static_cast<std::size_t>(slot - m_keys.begin());
}

bool ListControlContent::isItemUnread(std::size_t index) const {
  return !itemFromIndex(index).isRead();
}

std::uint64_t ListControlContent::numberOfUnreadOnItem(std::size_t index) const {
  return itemFromIndex(index).numberOfUnread();
}

std::optional<std::size_t> ListControlContent::iIndexOfNextUnreadItem(
    std::size_t start, UnreadItemIndexStartFromState state) const {
  return getFilteredIndexOfNextOrPreviousUnreadItem(start, state, true);
}

std::optional<std::size_t> ListControlContent::iIndexOfPreviousUnreadItem(
    std::size_t start, UnreadItemIndexStartFromState state) const {
  return getFilteredIndexOfNextOrPreviousUnreadItem(start, state, false);
}

void ListControlContent::setSearchFilter(std::string const& text) {
  // Kept because closeHoles, and itemMoveBefore with a filter other than SearchFilter, run the
  // same search again later.
  m_searchText = text;
  m_searchFilter->setSearchFilter(text, m_items);
}

// Walks display indices, so rows hidden by the search are passed over, and stops at either end
// without wrapping round.
std::optional<std::size_t> ListControlContent::getFilteredIndexOfNextOrPreviousUnreadItem(
    std::size_t start, UnreadItemIndexStartFromState state, bool forward) const {
  std::size_t const count = iItemCountGet();
  // A start outside the rows shown (a stale selection mark) has no neighbours to step to.
  if (start >= count) {
    return std::nullopt;
  }
  std::size_t index = start;
  if (state == UnreadItemIndexStartFromState::ExcludeStartIndex) {
    // The end is tested before the step because the index is unsigned: stepping back from 0 would
    // wrap to a huge number.
    if (forward ? index == count - 1 : index == 0) {
      return std::nullopt;
    }
    index = forward ? index + 1 : index - 1;
  }
  while (true) {
    if (isItemUnread(index)) {
      return index;
    }
    if (forward ? index == count - 1 : index == 0) {
      return std::nullopt;
    }
    index = forward ? index + 1 : index - 1;
  }
}

// The reverse of storageIndexOf; no value for an empty slot or a row the search hides.
std::optional<std::size_t> ListControlContent::displayIndexFromStorageIndex(std::size_t storageIndex) const {
  if (storageIndex >= m_items.size()) {
    return std::nullopt;
  }
  if (!m_searchFilter->isSearchActive()) {
    if (!m_items[storageIndex]) {
      return std::nullopt;
    }
    // Takes off the holes in front of the slot: with holes at 2 and 5, slot 3 has one before it
    // and is shown as row 2.
    return storageIndex -
           static_cast<std::size_t>(std::lower_bound(m_holes.begin(), m_holes.end(), storageIndex) -
                                    m_holes.begin());
  }
  // The rows shown keep their storage order: bisect over the display indices. The filter's own
  // reverse lookup would report every row the search hides, which here is an ordinary answer.
  std::size_t low = 0;
  std::size_t high = m_searchFilter->getItemCountContainingSearchFilter();
  // With matches in slots 1, 4 and 7, slot 4 is met at once as row 1, while slot 5 narrows the
  // range to nothing and gives no value.
  while (low < high) {
    std::size_t const middle = low + (high - low) / 2;
    std::size_t const atMiddle = m_searchFilter->getUnfilteredIndex(middle);
    if (atMiddle == storageIndex) {
      return middle;
    }
    if (atMiddle < storageIndex) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return std::nullopt;
}

}  // namespace qor::log::issue::ui
