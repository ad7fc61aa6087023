#include "QorIssueUi/UI/Log/Issue/ListControl/SearchFilter/SearchFilter.h"

#include "QorIssueUi/Qor/Assert/AssertReport.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlItemBase.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlItemInterface.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/NormalisedTexts.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace qor::log::issue::ui {

std::size_t SearchFilter::getItemCountContainingSearchFilter() const {
  if (!m_boSearchActive) {
    QOR_ASSERT_REPORT("Should only be called when search is active.");
    return 0;
  }
  return m_matchingIndices.size();
}

void SearchFilter::setSearchFilter(std::string const& text,
                                   std::vector<std::shared_ptr<ListControlItemInterface>> const& items) {
  std::string normalisedText = text.empty() ? std::string() : NormalisedTexts::normalised(text);
  bool const narrow = !text.empty() && canNarrow(normalisedText, items);
  // The ranges follow the rows while the epoch stands still (rows moved or replaced since are
  // recognised by their addresses) or a patching list reported each row it changed; otherwise
  // every row is read again in this pass.
  bool const stale = m_searchEpoch != ListControlItemBase::searchEpoch();
  if (stale) {
    m_ranges.clear();
  }
  m_ranges.resize(items.size());
  countsBegin();
  if (narrow) {
    std::size_t kept = 0;
    for (std::size_t match = 0; match < m_matchingRows.size(); ++match) {
      if (testAndCount(m_matchingIndices[match], *m_matchingRows[match], normalisedText)) {
        m_matchingIndices[kept] = m_matchingIndices[match];
        m_matchingRows[kept] = m_matchingRows[match];
        ++kept;
      }
    }
    m_matchingIndices.resize(kept);
    m_matchingRows.resize(kept);
  } else {
    m_matchingIndices.clear();
    m_matchingRows.clear();
    for (std::size_t index = 0; index < items.size(); ++index) {
      // When every row is read again: the rows are separate allocations, so ask for the one a
      // few steps on while this one is tested, so that a long list is not one cache miss per row.
      constexpr std::size_t kAhead = 8;
      if (stale && index + kAhead < items.size()) {
        __builtin_prefetch(items[index + kAhead].get());
      }
      ListControlItemInterface const* const row = items[index].get();
      if (row != nullptr && testAndCount(index, *row, normalisedText) && !text.empty()) {
        m_matchingIndices.push_back(index);
        m_matchingRows.push_back(row);
      }
    }
  }
  countsEnd();
  m_normalisedText = std::move(normalisedText);
  m_searchEpoch = ListControlItemBase::searchEpoch();
  m_boSearchActive = !text.empty();
}

void SearchFilter::countsBegin() {
  static_cast<void>(m_ranges.pool());  // forgets the ranges of a pool that is gone
  m_passPool = nullptr;
  m_instanceTextCounts.clear();
  m_countedRows = 0;
  m_boCountsValid = true;
}

bool SearchFilter::testAndCount(std::size_t index, ListControlItemInterface const& row,
                                std::string const& normalisedText) {
  RowTextIdRanges::Range const& range = m_ranges.rangeOf(index, row);
  if (m_passPool == nullptr && m_ranges.poolAddress() != nullptr) {
    // The first row of a pool this pass: the needle once for all the rows' texts.
    m_passPool = m_ranges.poolAddress();
    if (!normalisedText.empty()) {
      m_passPool->needleSet(normalisedText);
    }
  }
  if (range.first == RowTextIdRanges::kAskTheRow) {
    bool const shown = normalisedText.empty() || row.containsNormalisedText(normalisedText);
    if (shown) {
      ++m_countedRows;
      m_boCountsValid = false;  // its search texts are not to be had by id
    }
    return shown;
  }
  ListControlTextPool const& pool = *m_passPool;
  bool const shown = normalisedText.empty() || pool.anyContainsNeedle(range.place, range.count);
  if (shown) {
    ++m_countedRows;
    for (std::uint32_t at = range.first; at < range.count; ++at) {
      countText(pool.idAt(range.place, at));
    }
  }
  return shown;
}

namespace {

constexpr std::uint64_t kFreeCountSlot = UINT64_MAX;

std::size_t countSlotOf(ListControlTextPool::TextId id, std::size_t mask) {
  // The ids themselves: the search texts of neighbouring rows were mostly filed one after the
  // other, so their slots lie together as their counts did in an array by id.
  return static_cast<std::size_t>(id) & mask;
}

}  // namespace

void SearchFilter::countText(ListControlTextPool::TextId id) {
  std::size_t mask = m_countSlots.size() - 1;
  std::size_t slot = m_countSlots.empty() ? 0 : countSlotOf(id, mask);
  while (!m_countSlots.empty()) {
    std::uint64_t const entry = m_countSlots[slot];
    if (static_cast<ListControlTextPool::TextId>(entry >> 32U) == id && entry != kFreeCountSlot) {
      m_countSlots[slot] = entry + 1;
      return;
    }
    if (entry == kFreeCountSlot) {
      break;
    }
    slot = (slot + 1) & mask;
  }
  // A text not counted yet in this pass.
  if (2 * (m_instanceTextCounts.size() + 1) > m_countSlots.size()) {
    countSlotsGrow();
    mask = m_countSlots.size() - 1;
    slot = countSlotOf(id, mask);
    while (m_countSlots[slot] != kFreeCountSlot) {
      slot = (slot + 1) & mask;
    }
  }
  m_countSlots[slot] = (std::uint64_t{id} << 32U) | 1U;
  m_instanceTextCounts.emplace_back(id, 0);
}

std::uint64_t& SearchFilter::countSlotOfCounted(ListControlTextPool::TextId id) {
  std::size_t const mask = m_countSlots.size() - 1;
  std::size_t slot = countSlotOf(id, mask);
  while (static_cast<ListControlTextPool::TextId>(m_countSlots[slot] >> 32U) != id) {
    slot = (slot + 1) & mask;
  }
  return m_countSlots[slot];
}

void SearchFilter::countSlotsGrow() {
  std::vector<std::uint64_t> const before = std::move(m_countSlots);
  std::size_t const slots = before.empty() ? 1024 : 2 * before.size();
  m_countSlots.assign(slots, kFreeCountSlot);
  std::size_t const mask = slots - 1;
  for (std::uint64_t const entry : before) {
    if (entry != kFreeCountSlot) {
      std::size_t slot = countSlotOf(static_cast<ListControlTextPool::TextId>(entry >> 32U), mask);
      while (m_countSlots[slot] != kFreeCountSlot) {
        slot = (slot + 1) & mask;
      }
      m_countSlots[slot] = entry;
    }
  }
}

void SearchFilter::countsEnd() {
  // The counts go from the slots to the texts in order of first occurrence.
  for (auto& [id, count] : m_instanceTextCounts) {
    count = static_cast<std::uint32_t>(countSlotOfCounted(id));
  }
  // The slots are only needed during a pass; the table of a pass over many distinct texts goes.
  constexpr std::size_t kSlotsKept = 64 * 1024;
  if (m_countSlots.size() > kSlotsKept) {
    m_countSlots.clear();
    m_countSlots.shrink_to_fit();
  } else {
    std::fill(m_countSlots.begin(), m_countSlots.end(), kFreeCountSlot);
  }
  m_countsPool = m_passPool;
  m_passPool = nullptr;
}

std::optional<SearchFilter::InstanceTextCounts> SearchFilter::instanceTextCounts(std::size_t rows) const {
  if (!m_boCountsValid || rows != m_countedRows || m_searchEpoch != ListControlItemBase::searchEpoch()) {
    return std::nullopt;
  }
  return InstanceTextCounts{m_countsPool, m_instanceTextCounts};
}

// Every row that contains the new text contains the previous one, so it is among the previous
// matches, provided that the rows answer as they did then: no row's texts changed (the epoch
// stands still) and each previous match is still the same row at the same index. Rows added or
// moved since cannot hide a match then: a row made since was never rebuilt and matches nothing,
// an older row that did not match before does not match now, and an older row that did match
// is still at its index (a row destroyed and another made at the same address is a row made since).
bool SearchFilter::canNarrow(std::string const& normalisedText,
                             std::vector<std::shared_ptr<ListControlItemInterface>> const& items) const {
  if (!m_boSearchActive || normalisedText.find(m_normalisedText) == std::string::npos ||
      m_searchEpoch != ListControlItemBase::searchEpoch()) {
    return false;
  }
  for (std::size_t match = 0; match < m_matchingIndices.size(); ++match) {
    std::size_t const index = m_matchingIndices[match];
    if (index >= items.size() || items[index].get() != m_matchingRows[match]) {
      return false;
    }
  }
  return true;
}

void SearchFilter::rowRemoved(std::size_t storageIndex) {
  m_ranges.forget(storageIndex);
  m_boCountsValid = false;
  auto const it = std::lower_bound(m_matchingIndices.begin(), m_matchingIndices.end(), storageIndex);
  if (it == m_matchingIndices.end() || *it != storageIndex) {
    return;
  }
  auto const at = std::distance(m_matchingIndices.begin(), it);
  m_matchingIndices.erase(it);
  m_matchingRows.erase(m_matchingRows.begin() + at);
}

void SearchFilter::rowRetest(std::size_t storageIndex, ListControlItemInterface const& row) {
  m_ranges.update(storageIndex, row);
  m_boCountsValid = false;
  if (!m_boSearchActive) {
    return;
  }
  auto const it = std::lower_bound(m_matchingIndices.begin(), m_matchingIndices.end(), storageIndex);
  auto const at = std::distance(m_matchingIndices.begin(), it);
  bool const listed = it != m_matchingIndices.end() && *it == storageIndex;
  bool const matches = row.containsNormalisedText(m_normalisedText);
  if (listed && !matches) {
    m_matchingIndices.erase(it);
    m_matchingRows.erase(m_matchingRows.begin() + at);
  } else if (!listed && matches) {
    m_matchingIndices.insert(it, storageIndex);
    m_matchingRows.insert(m_matchingRows.begin() + at, &row);
  } else if (listed) {
    m_matchingRows[static_cast<std::size_t>(at)] = &row;
  }
}

void SearchFilter::rowMoved(std::size_t from, std::size_t to) {
  if (from == to) {
    return;
  }
  m_ranges.move(from, to);
  m_boCountsValid = false;
  auto const first = std::lower_bound(m_matchingIndices.begin(), m_matchingIndices.end(), std::min(from, to));
  auto const last = std::upper_bound(first, m_matchingIndices.end(), std::max(from, to));
  auto const rowsFirst = m_matchingRows.begin() + std::distance(m_matchingIndices.begin(), first);
  auto const rowsLast = m_matchingRows.begin() + std::distance(m_matchingIndices.begin(), last);
  if (from < to) {
    bool const matched = first != last && *first == from;
    for (auto match = first; match != last; ++match) {
      --*match;
    }
    if (matched) {
      std::rotate(first, first + 1, last);
      std::rotate(rowsFirst, rowsFirst + 1, rowsLast);
      *(last - 1) = to;
    }
  } else {
    bool const matched = first != last && *(last - 1) == from;
    for (auto match = first; match != last; ++match) {
      ++*match;
    }
    if (matched) {
      std::rotate(first, last - 1, last);
      std::rotate(rowsFirst, rowsLast - 1, rowsLast);
      *first = to;
    }
  }
}

bool SearchFilter::isMatch(std::size_t storageIndex) const {
  return m_boSearchActive &&
         std::binary_search(m_matchingIndices.begin(), m_matchingIndices.end(), storageIndex);
}

void SearchFilter::confirmMatches() {
  m_searchEpoch = ListControlItemBase::searchEpoch();
}

std::size_t SearchFilter::getUnfilteredIndex(std::size_t displayIndex) const {
  if (!m_boSearchActive) {
    return displayIndex;
  }
  if (displayIndex >= m_matchingIndices.size()) {
    QOR_ASSERT_REPORT("Index out of bounds.");
    return displayIndex;
  }
  return m_matchingIndices[displayIndex];
}

std::size_t SearchFilter::getFilteredIndex(std::size_t storageIndex) const {
  if (!m_boSearchActive) {
    return storageIndex;
  }
  // The matches are ascending, so the position of a match is found by bisection.
  auto const it = std::lower_bound(m_matchingIndices.begin(), m_matchingIndices.end(), storageIndex);
  if (it == m_matchingIndices.end() || *it != storageIndex) {
    QOR_ASSERT_REPORT("Filtered list index not found.");
    return 0;
  }
  return static_cast<std::size_t>(std::distance(m_matchingIndices.begin(), it));
}

}  // namespace qor::log::issue::ui
