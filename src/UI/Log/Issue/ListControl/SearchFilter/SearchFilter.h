#pragma once

#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlTextPool.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/SearchFilter/RowTextIdRanges.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/SearchFilter/SearchFilterInterface.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace qor::log::issue::ui {

// The search filter of a list content: the storage indices of the rows whose cached texts
// contain the search text.
//
// A keystroke that extends the text (the new normalised text contains the previous one) only
// tests the previous matches, as no other row can match the longer text; it does so only while
// the rows it matched are still where they were and no row's texts changed since
// (ListControlItemBase::searchEpoch), and otherwise tests every row as a new search does.
//
// The rows' text ids are read through an array kept beside the rows (RowTextIdRanges), so that
// a pass over a long list reads sequential memory rather than one row allocation after another;
// the array follows the rows under the same guards as the matches. The pass that finds the rows
// shown (every row for the empty text) also counts the texts of their instances, which the extra
// info box shows (instanceTextCounts), so that the box needs no second walk over the rows.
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

  // The search texts (ListControlItemBase::searchTextIdsOfOneRebuild) of the rows shown, each
  // text with the number of times it occurs among them, in the order of first occurrence along
  // the rows shown: what counting them row by row gives. Taken by the last setSearchFilter; empty
  // unless `rows` is the number of rows shown then, every one of them had its search texts from
  // one rebuild in one pool, and no row changed since (no row's texts, no row patched, moved or
  // taken out). The pool is null only for no rows; it and the span stay valid until the rows or
  // this filter change.
  struct InstanceTextCounts {
    ListControlTextPool const* pool = nullptr;
    std::span<std::pair<ListControlTextPool::TextId, std::uint32_t> const> counts;
  };
  [[nodiscard]] std::optional<InstanceTextCounts> instanceTextCounts(std::size_t rows) const;

 private:
  // True when the previous matches can be narrowed to those of `normalisedText`.
  [[nodiscard]] bool canNarrow(std::string const& normalisedText,
                               std::vector<std::shared_ptr<ListControlItemInterface>> const& items) const;

  // Whether `row` at storage index `index` is shown for `normalisedText` (every row for the empty
  // text), counting its search texts if so.
  bool testAndCount(std::size_t index, ListControlItemInterface const& row,
                    std::string const& normalisedText);
  void countsBegin();
  void countText(ListControlTextPool::TextId id);
  // The slot of `id`, counted in this pass.
  std::uint64_t& countSlotOfCounted(ListControlTextPool::TextId id);
  void countSlotsGrow();
  void countsEnd();

  std::vector<std::size_t> m_matchingIndices;  // storage indices, strictly ascending
  // The rows at m_matchingIndices, index for index; compared with the rows there, never
  // dereferenced before that comparison.
  std::vector<ListControlItemInterface const*> m_matchingRows;
  std::string m_normalisedText;  // of the active search
  // ListControlItemBase::searchEpoch when the matches, the ranges and the counts were taken
  std::uint64_t m_searchEpoch = 0;
  bool m_boSearchActive = false;
  // The rows' text ids by storage index; current as of m_searchEpoch.
  RowTextIdRanges m_ranges;
  // The pass's pool (RowTextIdRanges::poolAddress), null until a row names it.
  ListControlTextPool const* m_passPool = nullptr;
  // What instanceTextCounts answers (each search text of the rows shown with its count, in
  // order of first occurrence), with the pool and the number of rows it is for.
  std::vector<std::pair<ListControlTextPool::TextId, std::uint32_t>> m_instanceTextCounts;
  // During a pass: open addressing over the ids counted so far, each slot the id (high half) and
  // its count (low half), or all ones when free. Sized for the distinct search texts, which are
  // few against the pool's texts (two of a row's own per row).
  std::vector<std::uint64_t> m_countSlots;
  ListControlTextPool const* m_countsPool = nullptr;
  std::size_t m_countedRows = 0;
  bool m_boCountsValid = false;
};

}  // namespace qor::log::issue::ui
