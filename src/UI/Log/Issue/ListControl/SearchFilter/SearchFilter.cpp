#include "UI/Log/Issue/ListControl/SearchFilter/SearchFilter.h"

#include "Qor/Assert/AssertReport.h"
#include "UI/Log/Issue/ListControl/ListControlItemInterface.h"

#include <algorithm>
#include <iterator>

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
  m_matchingIndices.clear();
  if (!text.empty()) {
    for (std::size_t index = 0; index < items.size(); ++index) {
      if (items[index] && items[index]->containsGivenText(text)) {
        m_matchingIndices.push_back(index);
      }
    }
  }
  m_boSearchActive = !text.empty();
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
