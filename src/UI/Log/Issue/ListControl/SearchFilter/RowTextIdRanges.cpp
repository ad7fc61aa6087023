#include "QorIssueUi/UI/Log/Issue/ListControl/SearchFilter/RowTextIdRanges.h"

#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlItemBase.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlItemInterface.h"

#include <algorithm>

namespace qor::log::issue::ui {

void RowTextIdRanges::clear() {
  std::fill(m_rows.begin(), m_rows.end(), nullptr);
  m_pool.reset();
  m_poolAddress = nullptr;
}

void RowTextIdRanges::resize(std::size_t rows) {
  m_rows.resize(rows, nullptr);
  m_ranges.resize(rows);
  // Shrinking is rare (a new node's fill starts empty, then grows): give the room back so that
  // a small list after a large one does not keep the large one's array.
  if (m_rows.capacity() > 2 * rows + 64) {
    m_rows.shrink_to_fit();
    m_ranges.shrink_to_fit();
  }
}

std::shared_ptr<ListControlTextPool const> RowTextIdRanges::pool() {
  std::shared_ptr<ListControlTextPool> pool = m_pool.lock();
  if (!pool && m_poolAddress != nullptr) {
    clear();  // the entries name places in a pool that is gone
  }
  return pool;
}

void RowTextIdRanges::read(std::size_t index, ListControlItemInterface const& row) {
  m_rows[index] = &row;
  Range& range = m_ranges[index];
  range = Range{0, 0, kAskTheRow};
  ListControlItemBase const* const base = row.itemBase();
  if (base == nullptr) {
    return;
  }
  ListControlItemBase::SearchTextIds const ids = base->searchTextIdsOfOneRebuild();
  if (ids.pool == nullptr) {
    return;
  }
  if (m_poolAddress == nullptr) {
    // The first row read names the pool.
    m_pool = base->textPool();
    m_poolAddress = ids.pool;
  }
  if (m_poolAddress != ids.pool || std::size_t{ids.first} + ids.count >= kAskTheRow) {
    return;
  }
  range = Range{ids.place, static_cast<std::uint16_t>(ids.first + ids.count),
                static_cast<std::uint16_t>(ids.first)};
}

void RowTextIdRanges::update(std::size_t index, ListControlItemInterface const& row) {
  if (index >= m_rows.size()) {
    resize(index + 1);
  }
  static_cast<void>(pool());  // forgets the entries of a pool that is gone, before comparing with it
  read(index, row);
}

void RowTextIdRanges::forget(std::size_t index) {
  if (index < m_rows.size()) {
    m_rows[index] = nullptr;
  }
}

void RowTextIdRanges::move(std::size_t from, std::size_t to) {
  if (std::max(from, to) >= m_rows.size()) {
    resize(std::max(from, to) + 1);
  }
  auto const slide = [from, to](auto& values) {
    auto const at = [&values](std::size_t index) {
      return values.begin() + static_cast<std::ptrdiff_t>(index);
    };
    if (from < to) {
      std::rotate(at(from), at(from) + 1, at(to) + 1);
    } else {
      std::rotate(at(to), at(from), at(from) + 1);
    }
  };
  slide(m_rows);
  slide(m_ranges);
}

}  // namespace qor::log::issue::ui
