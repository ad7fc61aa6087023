#include "ProjectStore/IssueRowIndex.h"

#include <algorithm>

namespace qor::issuelog {

namespace {

// Slots for `count` issues at most 3/4 full. Not rounded to a power of two, which would cost up
// to twice the memory at the sizes that matter.
std::size_t slotsFor(std::size_t count) {
  return count + count / 3 + 16;
}

__extension__ using Wide = unsigned __int128;

}  // namespace

std::size_t IssueRowIndex::home(Guid const& guid) const {
  // The hash scaled to the slot count (the high half of the product), without a division.
  // GuidHash mixes every byte into every bit: Guids from one tool that share most of their bytes
  // still land far apart.
  return static_cast<std::size_t>((Wide{GuidHash{}(guid)} * m_slots.size()) >> 64);
}

std::size_t IssueRowIndex::next(std::size_t at) const {
  return at + 1 == m_slots.size() ? 0 : at + 1;
}

void IssueRowIndex::reserve(std::size_t count) {
  if (slotsFor(count) > m_slots.size()) {
    rehash(count);
  }
}

void IssueRowIndex::clear() {
  std::fill(m_slots.begin(), m_slots.end(), Slot{});
  m_size = 0;
  m_used = 0;
}

void IssueRowIndex::rehash(std::size_t count) {
  std::vector<Slot> old = std::move(m_slots);
  m_slots.assign(slotsFor(std::max(count, m_size)), Slot{});
  m_size = 0;
  m_used = 0;
  for (Slot const& slot : old) {
    if (slot.row > 0) {
      insert(slot.guid, slot.row);
    }
  }
}

bool IssueRowIndex::insert(Guid const& guid, std::int64_t row) {
  if (m_slots.empty() || slotsFor(m_used + 1) > m_slots.size()) {
    // Erased marks count as used: a table that churns is rebuilt at the size of what it holds.
    rehash(std::max(m_size + 1, m_size * 2));
  }
  Slot* reuse = nullptr;
  for (std::size_t at = home(guid);; at = next(at)) {
    Slot& slot = m_slots[at];
    if (slot.row == 0) {
      if (reuse == nullptr) {
        reuse = &slot;
        ++m_used;
      }
      break;
    }
    if (slot.row == kErased) {
      if (reuse == nullptr) {
        reuse = &slot;
      }
    } else if (slot.guid == guid) {
      return false;
    }
  }
  reuse->guid = guid;
  reuse->row = row;
  ++m_size;
  return true;
}

std::int64_t IssueRowIndex::find(Guid const& guid) const {
  if (m_slots.empty()) {
    return 0;
  }
  for (std::size_t at = home(guid);; at = next(at)) {
    Slot const& slot = m_slots[at];
    if (slot.row == 0) {
      return 0;
    }
    if (slot.row > 0 && slot.guid == guid) {
      return slot.row;
    }
  }
}

bool IssueRowIndex::erase(Guid const& guid) {
  if (m_slots.empty()) {
    return false;
  }
  for (std::size_t at = home(guid);; at = next(at)) {
    Slot& slot = m_slots[at];
    if (slot.row == 0) {
      return false;
    }
    if (slot.row > 0 && slot.guid == guid) {
      slot.row = kErased;
      --m_size;
      return true;
    }
  }
}

}  // namespace qor::issuelog
