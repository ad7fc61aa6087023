#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlContent.h"

#include "QorIssueUi/Qor/Assert/AssertReport.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlItemBase.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/SearchFilter/SearchFilter.h"

#include <stdexcept>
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
  [[nodiscard]] bool isRead() const override { return true; }
  [[nodiscard]] std::uint64_t numberOfUnread() const override { return 0; }
  [[nodiscard]] std::set<ObjectIdentifier> const& relatedObjectsGet() const override {
    return m_relatedObjects;
  }

 private:
  ObjectIdentifier m_objectIdentifier;
  std::set<ObjectIdentifier> m_relatedObjects;
};

ListControlItemInterface const& emptyItem() {
  static EmptyListControlItem const item;
  return item;
}

}  // namespace

ListControlContent::ListControlContent(std::unique_ptr<SearchFilterInterface> searchFilter)
    : m_searchFilter(searchFilter ? std::move(searchFilter) : std::make_unique<SearchFilter>()) {}

std::size_t ListControlContent::iItemCountGet() const {
  if (m_searchFilter->isSearchActive()) {
    return m_searchFilter->getItemCountContainingSearchFilter();
  }
  return m_items.size();
}

std::pair<ObjectIdentifier, Guid> ListControlContent::objectAndModelIdentifierFromIndex(
    std::size_t index) const {
  std::size_t const storageIndex = m_searchFilter->getUnfilteredIndex(index);
  if (storageIndex >= m_items.size()) {
    throw std::out_of_range("List control index out of range.");
  }
  auto const& item = *m_items[storageIndex];
  return {item.objectIdentifier(), item.getModel()};
}

void ListControlContent::vReset() {
  m_objectGuidToIndexInList.clear();
  m_items.clear();
}

void ListControlContent::vItemAdd(std::unique_ptr<ListControlItemInterface>&& item) {
  if (!item) {
    return;
  }
  Guid const& object = item->objectIdentifier().objectGuid;
  if (auto const storageIndex = storageIndexOfObject(object)) {
    vInstanceAddToExistingItem(*storageIndex, *item);
    return;
  }
  m_objectGuidToIndexInList.insert(m_items.size(), GuidHash{}(object),
                                   [this](std::size_t index) { return GuidHash{}(objectGuidOfRow(index)); });
  m_items.push_back(std::move(item));
}

void ListControlContent::vInstanceAddToExistingItem(std::size_t storageIndex,
                                                    ListControlItemInterface const& item) {
  if (storageIndex >= m_items.size()) {
    QOR_ASSERT_REPORT("Index out of range.");
    return;
  }
  m_items[storageIndex]->append(item);
}

void ListControlContent::forEachItem(
    std::function<void(ListControlItemInterface&, std::size_t)> const& function) {
  for (std::size_t index = 0; index < m_items.size(); ++index) {
    function(*m_items[index], index);
  }
}

bool ListControlContent::boIsItemIndexValid(std::size_t index) const {
  // Checked against the rows shown first: past them the search filter would report and answer
  // the index unchanged, which may name a stored row that is not shown.
  return index < iItemCountGet() && m_searchFilter->getUnfilteredIndex(index) < m_items.size();
}

ListControlItemInterface const& ListControlContent::itemFromIndex(std::size_t index) const {
  std::size_t const storageIndex = m_searchFilter->getUnfilteredIndex(index);
  if (storageIndex >= m_items.size()) {
    QOR_ASSERT_REPORT("Item index out of range.");
    return m_items.empty() ? emptyItem() : *m_items.front();
  }
  return *m_items[storageIndex];
}

std::set<std::size_t> ListControlContent::itemRelatedItemsGet(std::size_t index) const {
  if (!boIsItemIndexValid(index)) {
    QOR_ASSERT_REPORT("Item index out of range.");
    return {};
  }
  std::set<ObjectIdentifier> const related = itemFromIndex(index).relatedObjectsGet();
  std::set<std::size_t> result;
  for (auto const& object : related) {
    auto const storageIndex = storageIndexOfObject(object.objectGuid);
    if (!storageIndex) {
      QOR_ASSERT_REPORT("Object guid missing in m_objectGuidToIndexInList.");
      return {};
    }
    // The answer is compared with the toolkit's rows, which are display indices.
    if (auto const displayIndex = displayIndexFromStorageIndex(*storageIndex)) {
      result.insert(*displayIndex);
    }
  }
  return result;
}

std::optional<std::size_t> ListControlContent::getItemIndexFromObjectIdentifier(
    ObjectIdentifier const& object) const {
  auto const storageIndex = storageIndexOfObject(object.objectGuid);
  if (!storageIndex) {
    return std::nullopt;
  }
  return displayIndexFromStorageIndex(*storageIndex);
}

std::optional<std::size_t> ListControlContent::storageIndexOfObject(Guid const& object) const {
  return m_objectGuidToIndexInList.find(
      GuidHash{}(object), [this, &object](std::size_t index) { return objectGuidOfRow(index) == object; });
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
  m_searchFilter->setSearchFilter(text, m_items);
}

std::optional<std::size_t> ListControlContent::getFilteredIndexOfNextOrPreviousUnreadItem(
    std::size_t start, UnreadItemIndexStartFromState state, bool forward) const {
  std::size_t const count = iItemCountGet();
  // A start outside the rows shown (a stale selection mark) has no neighbours to step to.
  if (start >= count) {
    return std::nullopt;
  }
  std::size_t index = start;
  if (state == UnreadItemIndexStartFromState::ExcludeStartIndex) {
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

std::optional<std::size_t> ListControlContent::displayIndexFromStorageIndex(std::size_t storageIndex) const {
  if (storageIndex >= m_items.size()) {
    return std::nullopt;
  }
  if (!m_searchFilter->isSearchActive()) {
    return storageIndex;
  }
  // The rows shown keep their storage order: bisect over the display indices. The filter's own
  // reverse lookup would report every row the search hides, which here is an ordinary answer.
  std::size_t low = 0;
  std::size_t high = m_searchFilter->getItemCountContainingSearchFilter();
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
