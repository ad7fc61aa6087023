#include "QorIssueUi/Application/Log/Issue/IssueStorage.h"

#include "QorIssueUi/Core/Utilities/PositionHashIndex.h"
#include "QorIssueUi/Qor/Assert/AssertReport.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qor::log::issue {

namespace {

// Positions are 32-bit to keep the per-issue indexes small; the slot vector never grows past this.
constexpr std::size_t kMaxSlots = std::numeric_limits<std::uint32_t>::max();
// Removed positions a bucket may carry beyond its live ones before it is compacted, and removed
// slots the store may carry beyond its live ones. The slack keeps small stores from compacting on
// every removal; the factor two keeps the work amortised O(1) per removed issue.
constexpr std::size_t kBucketSlack = 16;
constexpr std::size_t kSlotSlack = 1024;
// Category records the index of records may hold beyond twice the live categories.
constexpr std::size_t kRecordSlack = 64;

// Counters keep one row per known issue type and a last row for any other value a caller put in
// the 32-bit type; criteria naming such a value are therefore counted by walking a bucket.
constexpr std::size_t kKnownTypes = 3;
constexpr std::size_t kTypeRows = kKnownTypes + 1;

std::size_t typeRow(Category::Type type) {
  auto const value = static_cast<std::int32_t>(type);
  return value >= 0 && value < static_cast<std::int32_t>(kKnownTypes) ? static_cast<std::size_t>(value)
                                                                      : kKnownTypes;
}

// Live issues by type row and read state, as the store last saw the read flag.
struct Counters {
  std::array<std::array<std::size_t, 2>, kTypeRows> byTypeAndRead{};  // [row][read ? 1 : 0]

  void add(std::size_t row, bool read) { ++byTypeAndRead[row][read ? 1 : 0]; }
  void subtract(std::size_t row, bool read) { --byTypeAndRead[row][read ? 1 : 0]; }
};

constexpr Counters kNoIssues{};

// The count of the rows `types` selects (all rows when empty); empty when a type outside the known
// ones is asked for, which the counters cannot tell apart.
std::optional<std::size_t> countFromCounters(Counters const& counters, std::set<Category::Type> const& types,
                                             bool unreadOnly) {
  auto const rowCount = [&](std::size_t row) {
    auto const& cells = counters.byTypeAndRead[row];
    return cells[0] + (unreadOnly ? 0 : cells[1]);
  };
  std::size_t count = 0;
  if (types.empty()) {
    for (std::size_t row = 0; row < kTypeRows; ++row) {
      count += rowCount(row);
    }
    return count;
  }
  for (Category::Type const type : types) {
    std::size_t const row = typeRow(type);
    if (row == kKnownTypes) {
      return std::nullopt;
    }
    count += rowCount(row);
  }
  return count;
}

// Own hash over all 16 bytes: keys made of small numbers (only data1 set) must still spread.
std::uint64_t mixed(std::uint64_t value) {
  value ^= value >> 30;
  value *= 0xbf58476d1ce4e5b9ULL;
  value ^= value >> 27;
  value *= 0x94d049bb133111ebULL;
  value ^= value >> 31;
  return value;
}

std::uint64_t hashFeed(std::uint64_t seed, Guid const& guid) {
  std::uint64_t const high =
      (std::uint64_t{guid.data1} << 32) | (std::uint64_t{guid.data2} << 16) | guid.data3;
  // data4 read as one big-endian number, as a byte loop would build it, without the loop.
  std::uint64_t low = 0;
  static_assert(sizeof(low) == sizeof(guid.data4));
  std::memcpy(&low, guid.data4.data(), sizeof(low));
  if constexpr (std::endian::native == std::endian::little) {
    low = __builtin_bswap64(low);
  }
  return mixed(mixed(seed ^ high) ^ low);
}

using PairKey = std::array<Guid, 2>;    // system instance, action
using TripleKey = std::array<Guid, 3>;  // system instance, action, message

struct KeyHash {
  std::size_t operator()(Guid const& guid) const noexcept { return hashFeed(0, guid); }
  template <std::size_t N>
  std::size_t operator()(std::array<Guid, N> const& guids) const noexcept {
    std::uint64_t hash = N;
    for (Guid const& guid : guids) {
      hash = hashFeed(hash, guid);
    }
    return hash;
  }
  std::size_t operator()(Category const& category) const noexcept {
    return (*this)(std::array<Guid, 5>{category.systemTypeGuid, category.actionGuid,
                                       category.systemInstanceGuid, category.modelGuid,
                                       category.messageGuid});
  }
};

PairKey pairKeyOf(Category const& category) {
  return {category.systemInstanceGuid, category.actionGuid};
}
TripleKey tripleKeyOf(Category const& category) {
  return {category.systemInstanceGuid, category.actionGuid, category.messageGuid};
}

// The issues under one key. `positions` index the slot vector in ascending order, so walking them
// keeps store order; removed issues leave their positions behind until the bucket is compacted.
struct Bucket {
  std::vector<std::uint32_t> positions;
  std::size_t live = 0;
  Counters counters;
};

// The finest index: system instance + action + message. It knows the coarser buckets its issues
// belong to, so adding, removing or re-reading an issue touches all five without hashing again.
struct TripleBucket {
  Bucket own;
  Bucket* pair = nullptr;
  Bucket* systemInstance = nullptr;
  Bucket* action = nullptr;
  Bucket* message = nullptr;

  [[nodiscard]] std::array<Bucket*, 5> all() { return {&own, pair, systemInstance, action, message}; }
};

// One per distinct category (the five Guids): the snapshot the store matches criteria against, so
// the indexes stay coherent with what they were built from.
struct CategoryBucket {
  Category category;
  TripleBucket* triple = nullptr;
  std::size_t live = 0;
};

// A category record an add has seen and the bucket of its Guids. The entry holds the record, so
// no other record can take its address while the entry exists.
struct RecordBucket {
  std::shared_ptr<Category const> record;
  CategoryBucket* bucket = nullptr;
};

struct Slot {
  std::shared_ptr<IssueInstance> issue;           // null once removed
  CategoryBucket* category = nullptr;             // null once removed
  Category::Type type = Category::Type::Message;  // as added: the row the counters hold it in
  bool read = false;                              // as the counters hold it
};

// What the index of slots by address needs to move its entries: the hash of the issue in a live slot.
struct SlotHash {
  std::vector<Slot> const* slots;
  std::size_t operator()(std::size_t position) const {
    return utilities::PositionHashIndex::hashOfAddress((*slots)[position].issue.get());
  }
};

// Which issues a query has to look at: one bucket, every slot, or nothing at all.
struct Selection {
  Bucket const* bucket = nullptr;
  bool nothing = false;
};

// The stored issues and their indexes. Every bucket pointer held here points into one of the
// node-based maps, whose elements never move; a bucket is erased as soon as no live issue is
// under its key.
class IndexedIssues {
 public:
  // False when null, without category, full or already stored.
  bool add(std::shared_ptr<IssueInstance> const& issue) {
    if (!issue) {
      return false;
    }
    if (!issue->category) {
      QOR_ASSERT_REPORT("Issue without category not stored.");
      return false;
    }
    if (m_slots.size() >= kMaxSlots) {
      QOR_ASSERT_REPORT("Issue store is full.");
      return false;
    }
    if (positionOf(issue.get())) {
      return false;
    }
    // Issues of one category mostly come one after another and share its record: the same record
    // (whose Guids cannot change) finds the same bucket without hashing its five Guids again.
    if (issue->category != m_lastCategoryRecord) {
      m_lastCategory = &categoryBucketOfRecord(issue->category);
      m_lastCategoryRecord = issue->category;
    }
    CategoryBucket& category = *m_lastCategory;
    auto const position = static_cast<std::uint32_t>(m_slots.size());
    Category::Type const type = issue->category->type;
    bool const read = issue->read;
    m_slots.push_back(Slot{issue, &category, type, read});
    m_positionOf.insert(position, utilities::PositionHashIndex::hashOfAddress(issue.get()), slotHash());

    std::size_t const row = typeRow(type);
    ++category.live;
    for (Bucket* bucket : category.triple->all()) {
      bucket->positions.push_back(position);
      ++bucket->live;
      bucket->counters.add(row, read);
    }
    m_totals.add(row, read);
    ++m_live;
    return true;
  }

  [[nodiscard]] std::optional<std::uint32_t> positionOf(IssueInstance const* issue) const {
    return m_positionOf.find(
        utilities::PositionHashIndex::hashOfAddress(issue),
        [this, issue](std::uint32_t position) { return m_slots[position].issue.get() == issue; });
  }

  // Removes the live issues at `positions` (ascending, no duplicates); returns them in that order.
  std::vector<std::shared_ptr<IssueInstance>> removeAt(std::vector<std::uint32_t> const& positions) {
    std::vector<std::shared_ptr<IssueInstance>> removed;
    removed.reserve(positions.size());
    for (std::uint32_t const position : positions) {
      removed.push_back(removeOne(position));
    }
    if (m_slots.size() > 2 * m_live + kSlotSlack) {
      compactSlots();
    }
    return removed;
  }

  // Positions of the live issues in the bucket of `key` in `buckets` (ascending); those whose
  // category is `onlyCategory` when that is given.
  template <class Map, class Key>
  [[nodiscard]] std::vector<std::uint32_t> livePositions(Map const& buckets, Key const& key,
                                                         CategoryBucket const* onlyCategory = nullptr) const {
    std::vector<std::uint32_t> positions;
    auto const it = buckets.find(key);
    if (it == buckets.end()) {
      return positions;
    }
    Bucket const& bucket = bucketOf(it->second);
    positions.reserve(bucket.live);
    for (std::uint32_t const position : bucket.positions) {
      Slot const& slot = m_slots[position];
      if (slot.issue && (onlyCategory == nullptr || slot.category == onlyCategory)) {
        positions.push_back(position);
      }
    }
    return positions;
  }

  [[nodiscard]] std::vector<std::uint32_t> positionsOfSystemInstance(Guid const& systemInstance) const {
    return livePositions(m_systemInstances, systemInstance);
  }
  [[nodiscard]] std::vector<std::uint32_t> positionsOfActionAndSystem(Guid const& action,
                                                                      Guid const& systemInstance) const {
    return livePositions(m_pairs, PairKey{systemInstance, action});
  }
  [[nodiscard]] std::vector<std::uint32_t> positionsOfCategory(Category const& category) const {
    auto const it = m_categories.find(category);
    if (it == m_categories.end()) {
      return {};
    }
    return livePositions(m_triples, tripleKeyOf(category), &it->second);
  }

  // Sets the flag of every held issue of `issues`; returns those whose state, as the counters held
  // it, changed (first occurrence, caller's order).
  std::vector<std::shared_ptr<IssueInstance>> readStateSet(
      std::vector<std::shared_ptr<IssueInstance>> const& issues, bool read) {
    std::vector<std::shared_ptr<IssueInstance>> changed;
    for (std::shared_ptr<IssueInstance> const& issue : issues) {
      std::optional<std::uint32_t> const position = issue ? positionOf(issue.get()) : std::nullopt;
      if (!position) {
        continue;
      }
      Slot& slot = m_slots[*position];
      slot.issue->read = read;
      if (slot.read == read) {
        continue;
      }
      std::size_t const row = typeRow(slot.type);
      for (Bucket* bucket : slot.category->triple->all()) {
        bucket->counters.subtract(row, slot.read);
        bucket->counters.add(row, read);
      }
      m_totals.subtract(row, slot.read);
      m_totals.add(row, read);
      slot.read = read;
      changed.push_back(issue);
    }
    return changed;
  }

  [[nodiscard]] std::size_t size() const { return m_live; }

  [[nodiscard]] std::vector<std::shared_ptr<IssueInstance>> all() const {
    std::vector<std::shared_ptr<IssueInstance>> issues;
    issues.reserve(m_live);
    for (Slot const& slot : m_slots) {
      if (slot.issue) {
        issues.push_back(slot.issue);
      }
    }
    return issues;
  }

  [[nodiscard]] std::vector<std::shared_ptr<IssueInstance>> collect(
      IssueCollectCriteria const& criteria) const {
    std::vector<std::shared_ptr<IssueInstance>> issues;
    if (std::optional<std::size_t> const expected = countFromIndex(criteria, false)) {
      issues.reserve(*expected);
    }
    visitMatching(criteria, [&](Slot const& slot) { issues.push_back(slot.issue); });
    return issues;
  }

  [[nodiscard]] std::size_t count(IssueCollectCriteria const& criteria, bool unreadOnly) const {
    if (std::optional<std::size_t> const counted = countFromIndex(criteria, unreadOnly)) {
      return *counted;
    }
    std::size_t matched = 0;
    visitMatching(criteria, [&](Slot const& slot) {
      if (!unreadOnly || !slot.read) {
        ++matched;
      }
    });
    return matched;
  }

 private:
  static Bucket const& bucketOf(Bucket const& bucket) { return bucket; }
  static Bucket const& bucketOf(TripleBucket const& bucket) { return bucket.own; }

  // The bucket of the record's Guids, found by the record's address when an add saw it before:
  // in a large store the issues of one category rarely come together, and a look-up by address
  // is cheaper than hashing and comparing five Guids per add.
  CategoryBucket& categoryBucketOfRecord(std::shared_ptr<Category const> const& record) {
    if (auto const it = m_recordBuckets.find(record.get()); it != m_recordBuckets.end()) {
      return *it->second.bucket;
    }
    CategoryBucket& bucket = categoryBucketFor(*record);
    // Callers that make a record per issue would fill the index with records of removed issues:
    // beyond twice the categories it starts again (each entry was one add, so this is amortised).
    if (m_recordBuckets.size() >= 2 * m_categories.size() + kRecordSlack) {
      m_recordBuckets = {};
    }
    m_recordBuckets.emplace(record.get(), RecordBucket{record, &bucket});
    return bucket;
  }

  CategoryBucket& categoryBucketFor(Category const& category) {
    if (auto const it = m_categories.find(category); it != m_categories.end()) {
      return it->second;
    }
    TripleBucket& triple = tripleBucketFor(category);
    return m_categories.emplace(category, CategoryBucket{category, &triple, 0}).first->second;
  }

  TripleBucket& tripleBucketFor(Category const& category) {
    TripleKey const key = tripleKeyOf(category);
    if (auto const it = m_triples.find(key); it != m_triples.end()) {
      return it->second;
    }
    TripleBucket triple;
    triple.pair = &m_pairs[pairKeyOf(category)];
    triple.systemInstance = &m_systemInstances[category.systemInstanceGuid];
    triple.action = &m_actions[category.actionGuid];
    triple.message = &m_messages[category.messageGuid];
    return m_triples.emplace(key, std::move(triple)).first->second;
  }

  std::shared_ptr<IssueInstance> removeOne(std::uint32_t position) {
    Slot& slot = m_slots[position];
    std::shared_ptr<IssueInstance> issue = std::move(slot.issue);
    slot.issue.reset();
    m_positionOf.erase(position, utilities::PositionHashIndex::hashOfAddress(issue.get()), slotHash());
    CategoryBucket& category = *slot.category;
    slot.category = nullptr;
    // The bucket may go below; the next add looks its category up again.
    m_lastCategory = nullptr;
    m_lastCategoryRecord.reset();

    std::size_t const row = typeRow(slot.type);
    m_totals.subtract(row, slot.read);
    --m_live;
    std::array<Bucket*, 5> const buckets = category.triple->all();
    for (Bucket* bucket : buckets) {
      --bucket->live;
      bucket->counters.subtract(row, slot.read);
      if (bucket->live != 0) {
        compactIfSparse(*bucket);
      }
    }
    // Keys are copied before erasing: the bucket that holds the category goes first.
    Category const key = category.category;
    if (--category.live == 0) {
      // Entries of the index of records may point at the bucket; they go with it (each was one
      // add, so starting the index again is amortised).
      m_recordBuckets = {};
      m_categories.erase(key);
    }
    if (buckets[0]->live == 0) {
      m_triples.erase(tripleKeyOf(key));
    }
    if (buckets[1]->live == 0) {
      m_pairs.erase(pairKeyOf(key));
    }
    if (buckets[2]->live == 0) {
      m_systemInstances.erase(key.systemInstanceGuid);
    }
    if (buckets[3]->live == 0) {
      m_actions.erase(key.actionGuid);
    }
    if (buckets[4]->live == 0) {
      m_messages.erase(key.messageGuid);
    }
    return issue;
  }

  void compactIfSparse(Bucket& bucket) {
    if (bucket.positions.size() <= 2 * bucket.live + kBucketSlack) {
      return;
    }
    std::erase_if(bucket.positions, [&](std::uint32_t position) { return !m_slots[position].issue; });
    if (bucket.positions.capacity() > 4 * bucket.positions.size() + kBucketSlack) {
      bucket.positions.shrink_to_fit();
    }
  }

  // Drops the removed slots and renumbers every index; O(slots), run once removed slots outnumber
  // the live ones, so amortised O(1) per removal.
  void compactSlots() {
    constexpr std::uint32_t kGone = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::uint32_t> renumbered(m_slots.size(), kGone);
    std::size_t kept = 0;
    for (std::size_t old = 0; old < m_slots.size(); ++old) {
      if (!m_slots[old].issue) {
        continue;
      }
      renumbered[old] = static_cast<std::uint32_t>(kept);
      if (kept != old) {
        m_slots[kept] = std::move(m_slots[old]);
      }
      ++kept;
    }
    m_slots.resize(kept);
    if (m_slots.capacity() > 2 * kept + kSlotSlack) {
      m_slots.shrink_to_fit();
    }
    m_positionOf.clear();
    m_positionOf.reserve(kept, slotHash());
    for (std::size_t position = 0; position < kept; ++position) {
      m_positionOf.insert(
          position, utilities::PositionHashIndex::hashOfAddress(m_slots[position].issue.get()), slotHash());
    }

    auto const renumber = [&](Bucket& bucket) {
      std::size_t out = 0;
      for (std::uint32_t const position : bucket.positions) {
        if (renumbered[position] != kGone) {
          bucket.positions[out++] = renumbered[position];
        }
      }
      bucket.positions.resize(out);
    };
    for (auto& entry : m_triples) {
      renumber(entry.second.own);
    }
    for (auto& entry : m_pairs) {
      renumber(entry.second);
    }
    for (auto* buckets : {&m_systemInstances, &m_actions, &m_messages}) {
      for (auto& entry : *buckets) {
        renumber(entry.second);
      }
    }
  }

  // Criteria fully answered by the counters of one key; empty when they are not.
  [[nodiscard]] std::optional<std::size_t> countFromIndex(IssueCollectCriteria const& criteria,
                                                          bool unreadOnly) const {
    if (criteria.systemTypeGuid || criteria.modelGuid) {
      return std::nullopt;
    }
    auto const countersOf = [](auto const& buckets, auto const& key) -> Counters const& {
      auto const it = buckets.find(key);
      return it == buckets.end() ? kNoIssues : bucketOf(it->second).counters;
    };
    auto const& systemInstance = criteria.systemInstanceGuid;
    auto const& action = criteria.actionGuid;
    auto const& message = criteria.messageGuid;
    Counters const* counters = nullptr;
    if (!systemInstance && !action && !message) {
      counters = &m_totals;
    } else if (systemInstance && action && message) {
      counters = &countersOf(m_triples, TripleKey{*systemInstance, *action, *message});
    } else if (systemInstance && action) {
      counters = &countersOf(m_pairs, PairKey{*systemInstance, *action});
    } else if (systemInstance && !message) {
      counters = &countersOf(m_systemInstances, *systemInstance);
    } else if (action && !systemInstance && !message) {
      counters = &countersOf(m_actions, *action);
    } else if (message && !systemInstance && !action) {
      counters = &countersOf(m_messages, *message);
    } else {
      return std::nullopt;
    }
    return countFromCounters(*counters, criteria.types, unreadOnly);
  }

  // The smallest bucket among the keys the criteria set; nothing when one of them holds no issue.
  [[nodiscard]] Selection select(IssueCollectCriteria const& criteria) const {
    Selection selection;
    auto const consider = [&](auto const& buckets, auto const& key) {
      auto const it = buckets.find(key);
      if (it == buckets.end()) {
        selection.nothing = true;
        return;
      }
      Bucket const& bucket = bucketOf(it->second);
      if (selection.bucket == nullptr || bucket.positions.size() < selection.bucket->positions.size()) {
        selection.bucket = &bucket;
      }
    };
    auto const& systemInstance = criteria.systemInstanceGuid;
    auto const& action = criteria.actionGuid;
    auto const& message = criteria.messageGuid;
    if (systemInstance && action && message) {
      consider(m_triples, TripleKey{*systemInstance, *action, *message});
    }
    if (systemInstance && action) {
      consider(m_pairs, PairKey{*systemInstance, *action});
    }
    if (systemInstance) {
      consider(m_systemInstances, *systemInstance);
    }
    if (action) {
      consider(m_actions, *action);
    }
    if (message) {
      consider(m_messages, *message);
    }
    return selection;
  }

  // Calls `visit` with each live slot the criteria match, in store order.
  template <class Visit>
  void visitMatching(IssueCollectCriteria const& criteria, Visit&& visit) const {
    Selection const selection = select(criteria);
    if (selection.nothing) {
      return;
    }
    IssueCollectCriteria guidsOnly = criteria;
    guidsOnly.types.clear();
    // Consecutive issues mostly share a category; its Guids are compared once per run.
    CategoryBucket const* lastCategory = nullptr;
    bool lastMatched = false;
    auto const consider = [&](Slot const& slot) {
      if (!slot.issue) {
        return;
      }
      if (slot.category != lastCategory) {
        lastCategory = slot.category;
        lastMatched = guidsOnly.matches(lastCategory->category);
      }
      if (lastMatched && (criteria.types.empty() || criteria.types.contains(slot.type))) {
        visit(slot);
      }
    };
    if (selection.bucket != nullptr) {
      for (std::uint32_t const position : selection.bucket->positions) {
        consider(m_slots[position]);
      }
    } else {
      for (Slot const& slot : m_slots) {
        consider(slot);
      }
    }
  }

  [[nodiscard]] SlotHash slotHash() const { return SlotHash{&m_slots}; }

  std::vector<Slot> m_slots;  // store order; removed issues leave empty slots until compaction
  std::size_t m_live = 0;
  Counters m_totals;
  // The live slots by the issue's address.
  utilities::PositionHashIndex m_positionOf;
  std::unordered_map<Category, CategoryBucket, KeyHash> m_categories;
  // Category records adds have seen, by address, with their buckets (see categoryBucketOfRecord);
  // every bucket they point at is live.
  std::unordered_map<Category const*, RecordBucket> m_recordBuckets;
  std::unordered_map<TripleKey, TripleBucket, KeyHash> m_triples;
  std::unordered_map<PairKey, Bucket, KeyHash> m_pairs;
  std::unordered_map<Guid, Bucket, KeyHash> m_systemInstances;
  std::unordered_map<Guid, Bucket, KeyHash> m_actions;
  std::unordered_map<Guid, Bucket, KeyHash> m_messages;
  // The category record of the last add and its bucket (null: look it up).
  std::shared_ptr<Category const> m_lastCategoryRecord;
  CategoryBucket* m_lastCategory = nullptr;
};

}  // namespace

struct IssueStorage::Impl {
  Broadcaster<StorageListenerInterface> broadcaster;
  IndexedIssues issues;
  std::unordered_map<Guid, MessageOverride, KeyHash> overrides;

  void removeAndBroadcast(std::vector<std::uint32_t> const& positions) {
    if (positions.empty()) {
      return;
    }
    std::vector<std::shared_ptr<IssueInstance>> const removed = issues.removeAt(positions);
    broadcaster.broadcast(&StorageListenerInterface::issuesRemoved, removed);
  }
};

IssueStorage::IssueStorage() : m_impl(std::make_unique<Impl>()) {}

IssueStorage::~IssueStorage() = default;

Broadcaster<StorageListenerInterface>& IssueStorage::broadcaster() {
  return m_impl->broadcaster;
}

void IssueStorage::issueAdd(std::shared_ptr<IssueInstance> issue, bool flag) {
  if (m_impl->issues.add(issue)) {
    m_impl->broadcaster.broadcast(&StorageListenerInterface::issueAdded, issue, flag);
  }
}

void IssueStorage::issuesRemove(std::vector<std::shared_ptr<IssueInstance>> const& issues) {
  std::vector<std::uint32_t> positions;
  positions.reserve(issues.size());
  for (std::shared_ptr<IssueInstance> const& issue : issues) {
    if (issue) {
      if (std::optional<std::uint32_t> const position = m_impl->issues.positionOf(issue.get())) {
        positions.push_back(*position);
      }
    }
  }
  std::sort(positions.begin(), positions.end());
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  m_impl->removeAndBroadcast(positions);
}

void IssueStorage::removeAll() {
  // The old content lives until the listeners have heard, so nothing they still point at dies first.
  IndexedIssues const removed = std::exchange(m_impl->issues, IndexedIssues{});
  m_impl->broadcaster.broadcast(&StorageListenerInterface::issuesRemoveAll);
}

void IssueStorage::removeFromSystemInstance(Guid const& systemInstance) {
  m_impl->removeAndBroadcast(m_impl->issues.positionsOfSystemInstance(systemInstance));
}

void IssueStorage::removeFromActionAndSystem(Guid const& action, Guid const& systemInstance) {
  m_impl->removeAndBroadcast(m_impl->issues.positionsOfActionAndSystem(action, systemInstance));
}

void IssueStorage::removeFromCategory(Category const& category) {
  m_impl->removeAndBroadcast(m_impl->issues.positionsOfCategory(category));
}

std::size_t IssueStorage::size() const {
  return m_impl->issues.size();
}

void IssueStorage::messageOverrideSet(Guid const& messageGuid, MessageOverride messageOverride) {
  m_impl->overrides.insert_or_assign(messageGuid, std::move(messageOverride));
}

IssueStorage::MessageOverride const* IssueStorage::messageOverrideGet(Guid const& messageGuid) const {
  auto const it = m_impl->overrides.find(messageGuid);
  return it == m_impl->overrides.end() ? nullptr : &it->second;
}

std::vector<std::shared_ptr<IssueInstance>> IssueStorage::issuesGet() const {
  return m_impl->issues.all();
}

std::vector<std::shared_ptr<IssueInstance>> IssueStorage::issuesCollect(
    IssueCollectCriteria const& criteria) const {
  return m_impl->issues.collect(criteria);
}

std::size_t IssueStorage::issuesCount(IssueCollectCriteria const& criteria) const {
  return m_impl->issues.count(criteria, false);
}

std::size_t IssueStorage::unreadIssuesCount(IssueCollectCriteria const& criteria) const {
  return m_impl->issues.count(criteria, true);
}

std::optional<std::size_t> IssueStorage::storeOrderOf(IssueInstance const& issue) const {
  if (std::optional<std::uint32_t> const position = m_impl->issues.positionOf(&issue)) {
    return *position;
  }
  return std::nullopt;
}

void IssueStorage::readStateSet(std::vector<std::shared_ptr<IssueInstance>> const& issues, bool read) {
  std::vector<std::shared_ptr<IssueInstance>> const changed = m_impl->issues.readStateSet(issues, read);
  if (!changed.empty()) {
    m_impl->broadcaster.broadcast(&StorageListenerInterface::issueReadStateChanged, changed, read);
  }
}

}  // namespace qor::log::issue
