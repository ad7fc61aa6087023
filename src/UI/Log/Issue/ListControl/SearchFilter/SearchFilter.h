#pragma once

#include "QorIssueUi/UI/Log/Issue/ListControl/SearchFilter/SearchFilterInterface.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qor::log::issue::ui {

// The search filter of a list content: the storage indices of the rows whose cached texts
// contain the search text.
//
// A keystroke that extends the text (the new normalised text contains the previous one) only
// tests the previous matches, as no other row can match the longer text; it does so only while
// the rows it matched are still where they were and no row's texts changed since
// (ListControlItemBase::searchEpoch), and otherwise tests every row as a new search does.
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

  // For a list that patches its rows instead of searching them all again: the row at
  // `storageIndex` is gone (its storage index is never used again), or its texts changed and
  // `row` is to be tested again. Both keep the matches in storage order; confirmMatches then
  // declares them up to date with every row's texts, so the next keystroke may narrow them.
  void rowRemoved(std::size_t storageIndex);
  void rowRetest(std::size_t storageIndex, ListControlItemInterface const& row);
  // The row at `from` now stands at `to`, and the rows in between slid by one towards `from`.
  void rowMoved(std::size_t from, std::size_t to);
  void confirmMatches();
  // True while the search is active and the row at `storageIndex` is among the matches.
  [[nodiscard]] bool isMatch(std::size_t storageIndex) const;

 private:
  // True when the previous matches can be narrowed to those of `normalisedText`.
  [[nodiscard]] bool canNarrow(std::string const& normalisedText,
                               std::vector<std::shared_ptr<ListControlItemInterface>> const& items) const;

  std::vector<std::size_t> m_matchingIndices;  // storage indices, strictly ascending
  // The rows at m_matchingIndices, index for index; compared with the rows there, never
  // dereferenced before that comparison.
  std::vector<ListControlItemInterface const*> m_matchingRows;
  std::string m_normalisedText;     // of the active search
  std::uint64_t m_searchEpoch = 0;  // ListControlItemBase::searchEpoch when the matches were taken
  bool m_boSearchActive = false;
};

}  // namespace qor::log::issue::ui
