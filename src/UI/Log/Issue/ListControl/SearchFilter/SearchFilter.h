#pragma once

#include "UI/Log/Issue/ListControl/SearchFilter/SearchFilterInterface.h"

#include <cstddef>
#include <vector>

namespace qor::log::issue::ui {

// The search filter of a list content: the storage indices of the rows whose cached texts
// contain the search text. The text itself is not kept.
class SearchFilter : public SearchFilterInterface {
 public:
  // Reported ("Should only be called when search is active.") and 0 while the search is off.
  [[nodiscard]] std::size_t getItemCountContainingSearchFilter() const override;
  void setSearchFilter(std::string const& text,
                       std::vector<std::shared_ptr<ListControlItemInterface>> const& items) override;
  // An index past the matches is reported ("Index out of bounds.") and answered unchanged.
  [[nodiscard]] std::size_t getUnfilteredIndex(std::size_t displayIndex) const override;
  // A row that does not match is reported ("Filtered list index not found.") and answered as 0.
  [[nodiscard]] std::size_t getFilteredIndex(std::size_t storageIndex) const override;
  [[nodiscard]] bool isSearchActive() const override { return m_boSearchActive; }

 private:
  std::vector<std::size_t> m_matchingIndices;  // storage indices, strictly ascending
  bool m_boSearchActive = false;
};

}  // namespace qor::log::issue::ui
