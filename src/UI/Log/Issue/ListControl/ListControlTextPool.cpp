#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlTextPool.h"

#include "QorIssueUi/UI/Log/Issue/ListControl/NormalisedTexts.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <stdexcept>

namespace qor::log::issue::ui {

namespace {

std::size_t hashOf(std::string_view text) {
  return std::hash<std::string_view>{}(text);
}

bool isAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80U; });
}

char asciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

// Whether `needle` is at `at` in the lower case of the ASCII text `text` (which has room for it).
bool asciiLowerMatchesAt(std::string_view text, std::size_t at, std::string_view needle) {
  std::size_t matched = 0;
  while (matched < needle.size() && asciiLower(text[at + matched]) == needle[matched]) {
    ++matched;
  }
  return matched == needle.size();
}

// Whether the lower case of the ASCII text `text` contains `needle` (not empty), without making
// the copy. Most texts a search tests are seen once (object names, time stamps), so the scan
// itself is what a keystroke over a long list costs: it looks for the needle's first character
// eight characters at a time. With 0x20 set in every byte, an upper-case letter reads as its
// lower case, so no position where the lower case holds the first character is missed; the few
// other characters that read the same (0x20 apart from it) are ruled out by the full comparison.
bool asciiLowerContains(std::string_view text, std::string_view needle) {
  if (needle.size() > text.size()) {
    return false;
  }
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
  constexpr std::uint64_t kCaseBits = 0x2020202020202020ULL;
  std::uint64_t const pattern = kOnes * (static_cast<unsigned char>(needle.front()) | 0x20U);
  std::size_t const last = text.size() - needle.size();  // the last position the needle fits at
  std::size_t at = 0;
  for (; at + 8 <= last + 1; at += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + at, sizeof word);
    std::uint64_t const difference = (word | kCaseBits) ^ pattern;
    // Non-zero when some byte of `difference` is zero, that is, some position is a candidate.
    if (((difference - kOnes) & ~difference & kHighs) == 0) {
      continue;
    }
    for (std::size_t candidate = at; candidate < at + 8; ++candidate) {
      if (asciiLowerMatchesAt(text, candidate, needle)) {
        return true;
      }
    }
  }
  for (; at <= last; ++at) {
    if (asciiLowerMatchesAt(text, at, needle)) {
      return true;
    }
  }
  return false;
}

}  // namespace

// Blocks of up to 256 KiB: large enough that their own bookkeeping is negligible, small enough
// that the unused end of the last one is.
ListControlTextPool::ListControlTextPool() : m_index(16, kNoSlot), m_tags(16, 0) {
  m_entries.push_back(Entry{0, kSame});
  m_unindexed.push_back(false);
  m_indexedCount = 1;
  indexInsert(kEmptyText, hashOf({}));
}

ListControlTextPool::~ListControlTextPool() = default;

ListControlTextPool::TextId ListControlTextPool::intern(std::string_view text) {
  std::size_t const hash = hashOf(text);
  std::size_t const mask = m_index.size() - 1;
  std::uint8_t const tag = tagOf(hash);
  for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    TextId const id = m_index[slot];
    if (id == kNoSlot) {
      break;
    }
    if (m_tags[slot] != tag) {
      continue;
    }
    Entry const& entry = m_entries[id];
    if (lengthOf(entry) == text.size() && std::string_view(characters(entry), text.size()) == text) {
      return id;
    }
  }
  TextId const id = addEntry(text);
  ++m_indexedCount;
  // At most half full, so a probe ends soon at a free slot.
  if (2 * m_indexedCount > m_index.size()) {
    m_unindexed[id] = false;  // the new index files it with the others
    indexGrow();
  } else {
    indexInsert(id, hash);
  }
  return id;
}

ListControlTextPool::TextId ListControlTextPool::addEntry(std::string_view text) {
  if (text.size() > kMaxLength) {
    throw std::length_error("Text too long for the list cache.");
  }
  if (m_entries.size() >= kNoSlot) {
    throw std::length_error("Too many texts for the list cache.");
  }
  bool const ascii = isAscii(text);
  std::string const normalised = ascii ? std::string() : NormalisedTexts::normalised(std::string(text));
  Kind const kind = ascii ? kAscii : normalised == text ? kSame : kNormalised;
  std::uint32_t const normalisedLength = static_cast<std::uint32_t>(normalised.size());
  std::size_t const bytes =
      text.size() + (kind == kNormalised ? sizeof normalisedLength + normalised.size() : 0);
  auto const [place, at] = reserveCharacters(bytes);
  if (!text.empty()) {
    std::memcpy(at, text.data(), text.size());
  }
  if (kind == kNormalised) {
    std::memcpy(at + text.size(), &normalisedLength, sizeof normalisedLength);
    if (!normalised.empty()) {
      std::memcpy(at + text.size() + sizeof normalisedLength, normalised.data(), normalised.size());
    }
  }
  auto const id = static_cast<TextId>(m_entries.size());
  m_entries.push_back(Entry{place, static_cast<std::uint32_t>(text.size() << 2U) | kind});
  m_unindexed.push_back(true);  // until intern files it
  return id;
}

ListControlTextPool::TextId ListControlTextPool::internAt(std::size_t position, std::string_view text) {
  // Only an id the index holds is the one intern answers: addAt may have filed the text last
  // at this position without it.
  TextId const last = lastAt(position).id;
  if (last != kNoSlot && !m_unindexed[last] && sameText(last, text)) {
    return last;
  }
  TextId const id = intern(text);
  lastAt(position).id = id;
  return id;
}

ListControlTextPool::TextId ListControlTextPool::addAt(std::size_t position, std::string_view text) {
  Position& at = lastAt(position);
  if (at.id != kNoSlot && sameText(at.id, text)) {
    return at.id;
  }
  // A position whose texts keep coming new (object names, time stamps) skips the index but for
  // one text in kSampleEvery, which tells whether its texts have started to repeat.
  if (at.newInARow >= kNewInARowToSkipIndex && ++at.sinceSample < kSampleEvery) {
    at.id = addEntry(text);
    return at.id;
  }
  at.sinceSample = 0;
  std::size_t const before = m_entries.size();
  TextId const id = intern(text);
  // (intern leaves m_positions as they are: `at` still stands.)
  at.newInARow = m_entries.size() != before ? std::min(at.newInARow + 1, kNewInARowToSkipIndex) : 0;
  at.id = id;
  return id;
}

ListControlTextPool::Position& ListControlTextPool::lastAt(std::size_t position) {
  if (position >= m_positions.size()) {
    m_positions.resize(position + 1);
  }
  return m_positions[position];
}

bool ListControlTextPool::sameText(TextId id, std::string_view text) const {
  Entry const& entry = m_entries[id];
  return lengthOf(entry) == text.size() && std::string_view(characters(entry), text.size()) == text;
}

std::string_view ListControlTextPool::text(TextId id) const {
  Entry const& entry = m_entries.at(id);
  return {characters(entry), lengthOf(entry)};
}

std::string const& ListControlTextPool::textAsString(TextId id) const {
  auto it = m_strings.find(id);
  if (it == m_strings.end()) {
    // An unordered_map does not move its elements when it rehashes, so references handed out
    // earlier stay valid.
    it = m_strings.emplace(id, std::string(text(id))).first;
  }
  return it->second;
}

bool ListControlTextPool::containsNormalised(TextId id, std::string_view normalisedNeedle) const {
  if (normalisedNeedle.empty()) {
    return true;
  }
  needleSet(normalisedNeedle);
  // Has to follow needleSet, which sizes the memo; containsNeedle indexes it unchecked.
  static_cast<void>(m_memo.at(id));  // an id this pool answered
  return containsNeedle(id);
}

void ListControlTextPool::needleSet(std::string_view normalisedNeedle) const {
  // A new needle drops all answers. The same needle keeps them and only adds untested zeros for
  // texts interned since.
  if (normalisedNeedle != m_memoNeedle) {
    m_memoNeedle = normalisedNeedle;
    m_memo.assign(m_entries.size(), 0);
  } else if (m_memo.size() < m_entries.size()) {
    m_memo.resize(m_entries.size(), 0);
  }
  // The empty needle is in every text.
  if (m_memoNeedle.empty()) {
    std::fill(m_memo.begin(), m_memo.end(), std::uint8_t{2});
  }
}

bool ListControlTextPool::testNeedle(TextId id) const {
  std::string_view const normalisedNeedle = m_memoNeedle;
  Entry const& entry = m_entries[id];
  std::string_view const shown{characters(entry), lengthOf(entry)};
  bool found = false;
  switch (kindOf(entry)) {
    case kAscii:
      found = asciiLowerContains(shown, normalisedNeedle);
      break;
    case kSame:
      found = shown.find(normalisedNeedle) != std::string_view::npos;
      break;
    default: {
      std::uint32_t length = 0;
      // The length follows the shown text at any alignment, hence the copy.
      std::memcpy(&length, shown.data() + shown.size(), sizeof length);
      found = std::string_view(shown.data() + shown.size() + sizeof length, length).find(normalisedNeedle) !=
              std::string_view::npos;
      break;
    }
  }
  m_memo[id] = found ? 2 : 1;
  return found;
}

ListControlTextPool::IconId ListControlTextPool::internIcon(Guid const& icon) {
  std::size_t const hash = GuidHash{}(icon);
  if (auto const at =
          m_iconIndex.find(hash, [this, &icon](std::size_t position) { return m_icons[position] == icon; })) {
    return *at + 1;
  }
  // The position is taken before the push, so it is the index the icon is about to get; its id is
  // one more. The first icon has position 0 and id 1.
  m_iconIndex.insert(m_icons.size(), hash,
                     [this](std::size_t position) { return GuidHash{}(m_icons[position]); });
  m_icons.push_back(icon);
  return static_cast<IconId>(m_icons.size());
}

Guid const& ListControlTextPool::icon(IconId id) const {
  // Id 0 wraps to the largest 32-bit value here, so at() throws for it.
  return m_icons.at(id - 1);
}

std::pair<std::uint32_t, char*> ListControlTextPool::reserveCharacters(std::size_t bytes) {
  if (bytes == 0) {
    return {0, nullptr};
  }
  // A request is never split across blocks; what is left of the previous block stays unused.
  if (m_blocks.empty() || m_lastBlockSize - m_lastBlockUsed < bytes) {
    if (m_blocks.size() >= kMaxBlocks) {
      throw std::length_error("Too many texts for the list cache.");
    }
    // Small lists (and rows that keep a pool of their own) stay small: blocks start at 4 KiB and
    // double up to the full size.
    std::size_t const size = std::max(m_nextBlockSize, bytes);
    m_nextBlockSize = std::min(2 * m_nextBlockSize, kBlockSize);
    m_blocks.push_back(std::make_unique<char[]>(size));
    m_lastBlockSize = size;
    m_lastBlockUsed = 0;
  }
  std::size_t const offset = m_lastBlockUsed;
  m_lastBlockUsed += bytes;
  // Offset 100 in the third block gives 2 << 18 | 100 = 524388.
  auto const place = static_cast<std::uint32_t>(((m_blocks.size() - 1) << kOffsetBits) | offset);
  return {place, m_blocks.back().get() + offset};
}

char const* ListControlTextPool::characters(Entry const& entry) const {
  // A text of no characters has no place in a block.
  static constexpr char kNothing = '\0';
  // An empty text whose normalised form is stored still needs its real place, because testNeedle
  // reads on from there.
  if (lengthOf(entry) == 0 && kindOf(entry) != kNormalised) {
    return &kNothing;
  }
  return at(entry.place);
}

char const* ListControlTextPool::at(std::uint32_t place) const {
  // Growing m_blocks moves only the pointers, not the arrays, so views of texts remain valid.
  return m_blocks[place >> kOffsetBits].get() + (place & (kBlockSize - 1));
}

ListControlTextPool::IdsPlace ListControlTextPool::storeIds(std::span<TextId const> ids) {
  // Place 0 is a mere filler here: an empty range has nothing for idAt to read.
  if (ids.empty()) {
    return 0;
  }
  if (ids.size() > kMaxLength / sizeof(TextId)) {
    throw std::length_error("Too many texts in one row.");
  }
  auto const [place, characters] = reserveCharacters(ids.size_bytes());
  std::memcpy(characters, ids.data(), ids.size_bytes());
  return place;
}

ListControlTextPool::TextId ListControlTextPool::idAt(IdsPlace place, std::size_t index) const {
  // The blocks are byte arrays: an id is copied out rather than read in place.
  TextId id = 0;
  std::memcpy(&id, at(place) + index * sizeof(TextId), sizeof(TextId));
  return id;
}

bool ListControlTextPool::anyContainsNeedle(IdsPlace place, std::size_t count) const {
  char const* const ids = count == 0 ? nullptr : at(place);
  for (std::size_t index = 0; index < count; ++index) {
    TextId id = 0;
    std::memcpy(&id, ids + index * sizeof(TextId), sizeof(TextId));
    if (containsNeedle(id)) {
      return true;
    }
  }
  return false;
}

void ListControlTextPool::indexInsert(TextId id, std::size_t hash) {
  std::size_t const mask = m_index.size() - 1;
  std::size_t slot = hash & mask;
  while (m_index[slot] != kNoSlot) {
    slot = (slot + 1) & mask;
  }
  m_index[slot] = id;
  m_tags[slot] = tagOf(hash);
  m_unindexed[id] = false;
}

void ListControlTextPool::reserve(std::size_t count) {
  std::size_t slots = m_index.size();
  while (slots < 2 * count + 2) {
    slots *= 2;
  }
  if (slots != m_index.size()) {
    indexRebuild(slots);
  }
}

void ListControlTextPool::indexGrow() {
  indexRebuild(m_index.size() * 2);
}

void ListControlTextPool::indexRebuild(std::size_t slots) {
  m_index.assign(slots, kNoSlot);
  m_tags.assign(slots, 0);
  for (std::size_t id = 0; id < m_entries.size(); ++id) {
    if (!m_unindexed[id]) {
      indexInsert(static_cast<TextId>(id), hashOf(text(static_cast<TextId>(id))));
    }
  }
}

}  // namespace qor::log::issue::ui
