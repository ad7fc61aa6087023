#pragma once

// Complete, so that a caller can make and destroy the rows' vector the filter takes.
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlItemInterface.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace qor::log::issue::ui {

// Remembers which rows of a list content match the search text and translates between display
// indices (positions among the rows shown) and storage indices (positions in the content).
// Without an active search both are the same.
class SearchFilterInterface {
 public:
  virtual ~SearchFilterInterface() = default;

  // The number of matching rows; only meaningful while the search is active.
  [[nodiscard]] virtual std::size_t getItemCountContainingSearchFilter() const = 0;
  // Computes the matches of `text` among `items` once, now: rows added later or read-state
  // changes do not change them until the text is set again. An empty text ends the search.
  // `items` are the content's rows by storage index (null for an empty slot), owned by the content.
  virtual void setSearchFilter(std::string const& text,
                               std::vector<std::shared_ptr<ListControlItemInterface>> const& items) = 0;
  // Display index -> storage index.
  [[nodiscard]] virtual std::size_t getUnfilteredIndex(std::size_t displayIndex) const = 0;
  // Storage index -> display index.
  [[nodiscard]] virtual std::size_t getFilteredIndex(std::size_t storageIndex) const = 0;
  [[nodiscard]] virtual bool isSearchActive() const = 0;
};

}  // namespace qor::log::issue::ui
