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
  if (!text.empty() && canNarrow(normalisedText, items)) {
    std::size_t kept = 0;
    for (std::size_t match = 0; match < m_matchingRows.size(); ++match) {
      constexpr std::size_t kAhead = 8;
      if (match + kAhead < m_matchingRows.size()) {
        __builtin_prefetch(m_matchingRows[match + kAhead]);
      }
      if (m_matchingRows[match]->containsNormalisedText(normalisedText)) {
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
    if (!text.empty()) {
      for (std::size_t index = 0; index < items.size(); ++index) {
        // The rows are separate allocations: ask for the one a few steps on while this one is
        // tested, so that a long list is not one cache miss per row.
        constexpr std::size_t kAhead = 8;
        if (index + kAhead < items.size()) {
          __builtin_prefetch(items[index + kAhead].get());
        }
        ListControlItemInterface const* const row = items[index].get();
        if (row != nullptr && row->containsNormalisedText(normalisedText)) {
          m_matchingIndices.push_back(index);
          m_matchingRows.push_back(row);
        }
      }
    }
  }
  m_normalisedText = std::move(normalisedText);
  m_searchEpoch = ListControlItemBase::searchEpoch();
  m_boSearchActive = !text.empty();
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
  auto const it = std::lower_bound(m_matchingIndices.begin(), m_matchingIndices.end(), storageIndex);
  if (it == m_matchingIndices.end() || *it != storageIndex) {
    return;
  }
  auto const at = std::distance(m_matchingIndices.begin(), it);
  m_matchingIndices.erase(it);
  m_matchingRows.erase(m_matchingRows.begin() + at);
}

void SearchFilter::rowRetest(std::size_t storageIndex, ListControlItemInterface const& row) {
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
