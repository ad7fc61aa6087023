#pragma once

#include "QorIssueUi/Core/Utilities/PositionHashIndex.h"
#include "QorIssueUi/Qor/Id/Guid.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qor::log::issue::ui {

// The cached texts of the rows of one list, each distinct text kept once (but for the column
// texts addAt keeps without the index, see there).
//
// Most column texts repeat from row to row (a system, a profession, a message text), so a row
// keeps a small id per text and the pool keeps the text, its normalised form for the search
// and a hash index that finds an id by text. The normalised form is only stored when it cannot
// be had otherwise: a text that normalising leaves as it is needs none, and neither does a text
// of ASCII characters only, whose normalised form is its lower case, compared on the fly. Texts
// are kept back to back in large blocks rather than one allocation each: at a million rows the
// per-text allocation and the std::string of every cached text outweighed the characters
// themselves.
//
// The search asks whether a text contains a needle once per distinct text and needle: the
// answer is remembered until the needle changes, so rows sharing a text share the test.
//
// Ids stay valid for the pool's lifetime; a pool only grows. Texts shown are turned into
// std::string only for the rows a view asks for.
//
// A pool is made with std::make_shared. The rows whose texts it keeps hold it by address and
// count themselves (rowHold, rowRelease); while any do, the pool holds a shared pointer to itself,
// so it lives as long as its last row or its last other owner. At a million rows a shared
// pointer per row was eight bytes more than the address.
class ListControlTextPool : public std::enable_shared_from_this<ListControlTextPool> {
 public:
  using TextId = std::uint32_t;
  // The empty text; in every pool from the start.
  static constexpr TextId kEmptyText = 0;

  ListControlTextPool();
  ListControlTextPool(ListControlTextPool const&) = delete;
  ListControlTextPool& operator=(ListControlTextPool const&) = delete;
  ~ListControlTextPool();

  // The id of `text`, adding it on first sight. Throws std::length_error for a text of 1 GiB or
  // more and when the pool would outgrow its 32-bit ids or places.
  [[nodiscard]] TextId intern(std::string_view text);
  // intern for a caller that files texts in rows of positions (a list's columns): a text that
  // repeats the one last filed at `position` is answered without hashing. Answers what intern
  // answers.
  [[nodiscard]] TextId internAt(std::size_t position, std::string_view text);
  // internAt for texts that are only shown and searched (a row's column texts), whose ids need not
  // be the only ones of their texts: a position whose texts have kept coming new (object names,
  // time stamps) keeps them without the hash index, as a text of its own each, but for a sample
  // that tells whether they have started to repeat. At a million rows the look-up of a new text
  // is a cache miss, and its slots were a fifth of the pool. The text of the id answered is
  // `text` either way.
  [[nodiscard]] TextId addAt(std::size_t position, std::string_view text);
  // The text of `id` (an id this pool answered).
  [[nodiscard]] std::string_view text(TextId id) const;
  // The text of `id` as a string that stays in place for the pool's lifetime, made on the first
  // request for it.
  [[nodiscard]] std::string const& textAsString(TextId id) const;
  // True when the normalised text of `id` contains `normalisedNeedle` (already normalised); the
  // empty needle is in every text. Remembered per text until a different needle is asked for.
  [[nodiscard]] bool containsNormalised(TextId id, std::string_view normalisedNeedle) const;
  // The same in two steps, for a caller testing many texts against one needle: the needle once,
  // then each text (an id this pool answered before the needle was set).
  void needleSet(std::string_view normalisedNeedle) const;
  [[nodiscard]] bool containsNeedle(TextId id) const {
    std::uint8_t const answer = m_memo[id];
    return answer != 0 ? answer == 2 : testNeedle(id);
  }

  // A row's text ids, kept in the pool's blocks as well: a row holds the place and the count
  // instead of a vector and an allocation of its own. Ranges are never changed; a row whose
  // texts change stores a new range.
  using IdsPlace = std::uint32_t;
  [[nodiscard]] IdsPlace storeIds(std::span<TextId const> ids);
  [[nodiscard]] TextId idAt(IdsPlace place, std::size_t index) const;
  // Whether any of the `count` ids at `place` has a text containing the needle set (needleSet):
  // containsNeedle over a row's range in one call, for the search's pass over every row.
  [[nodiscard]] bool anyContainsNeedle(IdsPlace place, std::size_t count) const;

  // Icons of row objects, kept once each like the texts; 0 stands for no icon.
  using IconId = std::uint32_t;
  [[nodiscard]] IconId internIcon(Guid const& icon);
  [[nodiscard]] Guid const& icon(IconId id) const;

  // Room in the index for `count` distinct texts without growing it on the way.
  void reserve(std::size_t count);

  // Texts held, the empty text included: one past the highest id. (Distinct but for the texts
  // addAt kept without the index.)
  [[nodiscard]] std::size_t size() const { return m_entries.size(); }

  // A row begins or ends keeping its texts here. rowRelease answers the pool's hold on itself
  // when that was the last row: the caller lets it go once it no longer uses the pool (the pool
  // may be destroyed then). Single-threaded, as the rows are.
  void rowHold() {
    if (m_rowsHolding++ == 0) {
      m_selfWhileHeld = shared_from_this();
    }
  }
  [[nodiscard]] std::shared_ptr<ListControlTextPool> rowRelease() {
    return --m_rowsHolding == 0 ? std::move(m_selfWhileHeld) : nullptr;
  }

 private:
  // What internAt and addAt remember per position: the id last filed there, how many texts in a
  // row were new there (up to kNewInARowToSkipIndex), and the texts since addAt last asked the
  // index.
  struct Position {
    TextId id = kNoSlot;
    std::uint32_t newInARow = 0;
    std::uint32_t sinceSample = 0;
  };
  static constexpr std::uint32_t kNewInARowToSkipIndex = 64;
  static constexpr std::uint32_t kSampleEvery = 32;
  // Eight bytes per distinct text: where its characters are, and its length with the kind of
  // its normalised form.
  struct Entry {
    std::uint32_t place;          // block << kOffsetBits | offset in the block
    std::uint32_t lengthAndKind;  // length << 2 | kind
  };
  enum Kind : std::uint32_t {
    kSame = 0,        // normalising leaves the text as it is
    kAscii = 1,       // ASCII characters only: the normalised form is the lower case
    kNormalised = 2,  // the normalised form follows the text: its length (four bytes), then it
  };
  static constexpr unsigned kOffsetBits = 18;  // blocks of at most 256 KiB, but for long texts
  static constexpr std::size_t kBlockSize = std::size_t{1} << kOffsetBits;
  static constexpr std::size_t kMaxBlocks = std::size_t{1} << (32U - kOffsetBits);
  static constexpr std::size_t kMaxLength = (std::size_t{1} << 30U) - 1;

  // Room for `bytes` characters at the end of the last block, starting a new block when needed
  // (a text longer than a block gets one of its own); answers the place and the characters.
  std::pair<std::uint32_t, char*> reserveCharacters(std::size_t bytes);
  [[nodiscard]] char const* characters(Entry const& entry) const;
  [[nodiscard]] char const* at(std::uint32_t place) const;
  [[nodiscard]] static std::size_t lengthOf(Entry const& entry) { return entry.lengthAndKind >> 2U; }
  [[nodiscard]] static Kind kindOf(Entry const& entry) { return static_cast<Kind>(entry.lengthAndKind & 3U); }
  // Tests the text of `id` against the needle set, and remembers the answer.
  bool testNeedle(TextId id) const;
  void indexInsert(TextId id, std::size_t hash);
  // Keeps `text` as a new entry, without a slot in the index.
  TextId addEntry(std::string_view text);
  Position& lastAt(std::size_t position);
  [[nodiscard]] bool sameText(TextId id, std::string_view text) const;
  [[nodiscard]] static std::uint8_t tagOf(std::size_t hash) {
    return static_cast<std::uint8_t>(hash >> (8U * sizeof(std::size_t) - 8U));
  }
  // Fills m_index and m_tags again for `slots` slots.
  void indexRebuild(std::size_t slots);
  void indexGrow();

  std::vector<std::unique_ptr<char[]>> m_blocks;
  std::size_t m_lastBlockSize = 0;
  std::size_t m_nextBlockSize = std::size_t{4} * 1024;
  std::size_t m_lastBlockUsed = 0;
  std::deque<Entry> m_entries;
  // Open addressing over the ids, a power of two in size; kNoSlot marks a free slot.
  std::vector<TextId> m_index;
  // Eight more bits of each slot's hash (m_index[slot]'s), so that a probe passes a slot of
  // another text without reading its entry and characters: at a million rows both are cache
  // misses, and a new text probes two or three taken slots on average.
  std::vector<std::uint8_t> m_tags;
  static constexpr TextId kNoSlot = UINT32_MAX;
  std::vector<Position> m_positions;
  // Per entry: kept without a slot in m_index (addAt), so a rebuild of the index leaves it out.
  std::vector<bool> m_unindexed;
  std::size_t m_indexedCount = 0;

  // The texts handed out as strings, by id.
  mutable std::unordered_map<TextId, std::string> m_strings;
  // m_icons[id - 1] is the icon of `id`.
  std::vector<Guid> m_icons;
  utilities::PositionHashIndex m_iconIndex;
  // The rows holding the pool by address, and the pool's own hold while there are some.
  std::size_t m_rowsHolding = 0;
  std::shared_ptr<ListControlTextPool> m_selfWhileHeld;

  // The needle the remembered answers are for, and per text 0 (not tested), 1 (no) or 2 (yes).
  mutable std::string m_memoNeedle;
  mutable std::vector<std::uint8_t> m_memo;
};

}  // namespace qor::log::issue::ui
