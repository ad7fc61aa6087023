#pragma once

#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlTextPool.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace qor::log::issue::ui {

class ListControlItemInterface;

// The rows' text ids by storage index, kept beside the rows: where each row's ids lie in the
// rows' shared text pool. A pass over every row then reads this array and the pool's blocks
// in order instead of one separate row allocation after another.
//
// An entry names the row it was read from and is used only for that row at that index; any
// other row there is read again. It says nothing about whether the row's texts changed since:
// the owner forgets every entry when they may have (ListControlItemBase::searchEpoch moved on
// without the owner hearing of each changed row).
class RowTextIdRanges {
 public:
  // Eight bytes a row (a million rows read in one pass): a row of more ids than sixteen bits
  // count is asked itself.
  struct Range {
    ListControlTextPool::IdsPlace place = 0;
    std::uint16_t count = 0;  // ids at `place`: the column texts, then the search texts
    std::uint16_t first = 0;  // of the search texts (the instances' texts), or kAskTheRow
  };
  // In Range::first: the row's ids cannot be had from the pool (another pool, never rebuilt,
  // texts of several rebuilds, not a ListControlItemBase, more ids than a Range counts); the
  // row itself is to be asked.
  static constexpr std::uint16_t kAskTheRow = UINT16_MAX;

  // Forgets every entry and the pool.
  void clear();
  // Entries for `rows` storage indices; those added are unknown.
  void resize(std::size_t rows);
  // The pool the ranges are in; null when none is known or it is gone (then every entry is
  // forgotten). Rows of another pool are asked themselves.
  [[nodiscard]] std::shared_ptr<ListControlTextPool const> pool();
  // The same without locking it, valid while the rows read since pool() are alive; null while no
  // row named one.
  [[nodiscard]] ListControlTextPool const* poolAddress() const { return m_poolAddress; }

  // The range of `row` at `index` (below the size given to resize), read from the row unless
  // the entry is for it already. A row read first makes its pool the ranges' pool. Only after
  // pool(), with no row destroyed since (the pool compared with may be gone otherwise).
  [[nodiscard]] Range const& rangeOf(std::size_t index, ListControlItemInterface const& row) {
    if (m_rows[index] != &row) {
      read(index, row);
    }
    return m_ranges[index];
  }
  // The row at `index` has new texts (read again now), is gone, or moved from `from` to `to`
  // with the rows in between sliding by one towards `from`.
  void update(std::size_t index, ListControlItemInterface const& row);
  void forget(std::size_t index);
  void move(std::size_t from, std::size_t to);

 private:
  void read(std::size_t index, ListControlItemInterface const& row);

  std::vector<ListControlItemInterface const*> m_rows;  // the row each entry was read from
  std::vector<Range> m_ranges;
  // Held weakly: the rows own their pool, and a pool the rows left must not outlive them here.
  std::weak_ptr<ListControlTextPool> m_pool;
  // The address of m_pool while it was known alive at the last pool(): a row's pool is compared
  // with it without locking m_pool per row. Null when no pool is known.
  ListControlTextPool const* m_poolAddress = nullptr;
};

}  // namespace qor::log::issue::ui
