#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

namespace qor::utilities {

// A hash index over positions in a table its owner keeps (rows, records, slots): the keys stay
// in the owner's table, the index keeps only the position and a fragment of the key's hash.
//
// Built for tables of a million entries, where a node-based map costs a node and a bucket per
// entry: here an entry is eight bytes in a table kept at most half full (open addressing with
// linear probing, backward-shift deletion, so no tombstones). Several positions may share a
// hash; `find` asks the caller's predicate about each candidate.
//
// The owner supplies `hashOf(position)`, the hash of the key at a position, whenever the index
// has to move entries (growing, erasing); it must answer what the position was inserted with.
class PositionHashIndex {
 public:
  using Position = std::uint32_t;

  // A hash for keys that are addresses: they share their low and high bits, which the
  // finaliser spreads over all of them.
  [[nodiscard]] static std::size_t hashOfAddress(void const* address) {
    auto value = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(address));
    value = (value ^ (value >> 33U)) * 0xff51afd7ed558ccdULL;
    value = (value ^ (value >> 33U)) * 0xc4ceb9fe1a85ec53ULL;
    return static_cast<std::size_t>(value ^ (value >> 33U));
  }

  void clear() {
    m_slots.clear();
    m_slots.shrink_to_fit();
    m_count = 0;
  }

  [[nodiscard]] std::size_t size() const { return m_count; }

  // Starts loading the slot a look-up of `hash` begins at, for a caller that knows its next keys:
  // in a table of millions every look-up is a cache miss, which a loop can overlap this way.
  void prefetch(std::size_t hash) const {
    if (m_slots.empty()) {
      return;
    }
    Slot const* const slot = &m_slots[hash & (m_slots.size() - 1)];
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    // GCC 12 drops __builtin_prefetch of an address computed from a member as dead code.
    asm volatile("prefetcht0 %0" : : "m"(*slot));
#else
    __builtin_prefetch(slot);
#endif
  }

  // Room for `count` entries in all without growing.
  template <class HashOf>
  void reserve(std::size_t count, HashOf const& hashOf) {
    std::size_t capacity = m_slots.empty() ? kMinimumSlots : m_slots.size();
    while (capacity < 2 * count) {
      capacity *= 2;
    }
    if (capacity != m_slots.size()) {
      rehash(capacity, hashOf);
    }
  }

  // The first candidate in probe order with `hash` for which `matches(position)` is true.
  template <class Matches>
  [[nodiscard]] std::optional<Position> find(std::size_t hash, Matches const& matches) const {
    if (m_slots.empty()) {
      return std::nullopt;
    }
    std::size_t const mask = m_slots.size() - 1;
    std::uint32_t const tag = tagOf(hash);
    for (std::size_t slot = hash & mask; m_slots[slot].position != kFree; slot = (slot + 1) & mask) {
      if (m_slots[slot].tag == tag && matches(m_slots[slot].position)) {
        return m_slots[slot].position;
      }
    }
    return std::nullopt;
  }

  // Files `position` under `hash`. Throws std::length_error for a position of 2^32 - 1 or more.
  template <class HashOf>
  void insert(std::size_t position, std::size_t hash, HashOf const& hashOf) {
    if (position >= kFree) {
      throw std::length_error("Position out of the index's range.");
    }
    if (2 * (m_count + 1) > m_slots.size()) {
      rehash(m_slots.empty() ? kMinimumSlots : 2 * m_slots.size(), hashOf);
    }
    place(static_cast<Position>(position), hash);
    ++m_count;
  }

  // Takes `position`, filed under `hash`, out; false when it is not there.
  template <class HashOf>
  bool erase(Position position, std::size_t hash, HashOf const& hashOf) {
    if (m_slots.empty()) {
      return false;
    }
    std::size_t const mask = m_slots.size() - 1;
    std::size_t slot = hash & mask;
    while (m_slots[slot].position != position) {
      if (m_slots[slot].position == kFree) {
        return false;
      }
      slot = (slot + 1) & mask;
    }
    // Backward shift: every later entry of the run that may live in the hole moves into it.
    std::size_t hole = slot;
    for (std::size_t next = (hole + 1) & mask; m_slots[next].position != kFree; next = (next + 1) & mask) {
      std::size_t const home = hashOf(m_slots[next].position) & mask;
      // The entry at `next` may move to `hole` when its home does not lie in (hole, next].
      bool const homeBetween = hole <= next ? (home > hole && home <= next) : (home > hole || home <= next);
      if (!homeBetween) {
        m_slots[hole] = m_slots[next];
        hole = next;
      }
    }
    m_slots[hole] = Slot{kFree, 0};
    --m_count;
    return true;
  }

 private:
  struct Slot {
    Position position;
    std::uint32_t tag;
  };
  static constexpr Position kFree = UINT32_MAX;
  static constexpr std::size_t kMinimumSlots = 16;

  static std::uint32_t tagOf(std::size_t hash) {
    return static_cast<std::uint32_t>(std::uint64_t{hash} >> 32U);
  }

  void place(Position position, std::size_t hash) {
    std::size_t const mask = m_slots.size() - 1;
    std::size_t slot = hash & mask;
    while (m_slots[slot].position != kFree) {
      slot = (slot + 1) & mask;
    }
    m_slots[slot] = Slot{position, tagOf(hash)};
  }

  template <class HashOf>
  void rehash(std::size_t capacity, HashOf const& hashOf) {
    std::vector<Slot> old(capacity, Slot{kFree, 0});
    old.swap(m_slots);
    for (Slot const& slot : old) {
      if (slot.position != kFree) {
        place(slot.position, hashOf(slot.position));
      }
    }
  }

  std::vector<Slot> m_slots;
  std::size_t m_count = 0;
};

}  // namespace qor::utilities
