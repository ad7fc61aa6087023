#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlItemBase.h"

#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlItemColumnsGetter.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/NormalisedTexts.h"

#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <map>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace qor::log::issue::ui {

namespace {

// Shared by all rows of all panels: a change in one panel only costs another panel's next
// search its shortcut.
std::atomic<std::uint64_t> g_searchEpoch{0};

void advanceSearchEpoch() {
  // Relaxed order is enough: the number only tells that something changed and publishes no other
  // data.
  g_searchEpoch.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

ListControlItemBase::ListControlItemBase(ListControlItemBase const& other)
    : ListControlItemInterface(other),
      m_textPool(other.m_textPool),
      m_textIdsPlace(other.m_textIdsPlace),
      m_textIdCount(other.m_textIdCount),
      m_columnTextCount(other.m_columnTextCount),
      m_boSearchTextsOfOneRebuild(other.m_boSearchTextsOfOneRebuild),
      m_boHasIssueCategoryType(other.m_boHasIssueCategoryType),
      m_emptyColumns(other.m_emptyColumns),
      m_derivedFlags(other.m_derivedFlags),
      m_objectIconId(other.m_objectIconId),
      m_issueCategoryType(other.m_issueCategoryType) {
  if (m_textPool != nullptr) {
    m_textPool->rowHold();
  }
  advanceSearchEpoch();
}

ListControlItemBase::ListControlItemBase(ListControlItemBase&& other) noexcept
    : ListControlItemInterface(std::move(other)),
      m_textPool(std::exchange(other.m_textPool, nullptr)),
      m_textIdsPlace(std::exchange(other.m_textIdsPlace, 0)),
      m_textIdCount(std::exchange(other.m_textIdCount, 0)),
      m_columnTextCount(std::exchange(other.m_columnTextCount, 0)),
      m_boSearchTextsOfOneRebuild(other.m_boSearchTextsOfOneRebuild),
      m_boHasIssueCategoryType(other.m_boHasIssueCategoryType),
      m_emptyColumns(other.m_emptyColumns),
      m_derivedFlags(other.m_derivedFlags),
      m_objectIconId(std::exchange(other.m_objectIconId, 0)),
      m_issueCategoryType(other.m_issueCategoryType) {
  other.m_boSearchTextsOfOneRebuild = 0;
  other.m_emptyColumns = 0;
  advanceSearchEpoch();
}

ListControlItemBase::~ListControlItemBase() {
  // The pool may go with the last row that held it.
  std::shared_ptr<ListControlTextPool> const released = textPoolSet(nullptr);
  advanceSearchEpoch();
}

std::shared_ptr<ListControlTextPool> ListControlItemBase::textPoolSet(ListControlTextPool* pool) {
  if (pool == m_textPool) {
    return nullptr;
  }
  if (pool != nullptr) {
    pool->rowHold();
  }
  std::shared_ptr<ListControlTextPool> released = m_textPool != nullptr ? m_textPool->rowRelease() : nullptr;
  m_textPool = pool;
  return released;
}

ListControlItemBase& ListControlItemBase::operator=(ListControlItemBase const& other) {
  if (this != &other) {
    std::shared_ptr<ListControlTextPool> const released = textPoolSet(other.m_textPool);
    m_textIdsPlace = other.m_textIdsPlace;
    m_textIdCount = other.m_textIdCount;
    m_columnTextCount = other.m_columnTextCount;
    m_issueCategoryType = other.m_issueCategoryType;
    m_boHasIssueCategoryType = other.m_boHasIssueCategoryType;
    m_emptyColumns = other.m_emptyColumns;
    m_derivedFlags = other.m_derivedFlags;
    m_objectIconId = other.m_objectIconId;
    m_boSearchTextsOfOneRebuild = other.m_boSearchTextsOfOneRebuild;
    advanceSearchEpoch();
  }
  return *this;
}

ListControlItemBase& ListControlItemBase::operator=(ListControlItemBase&& other) noexcept {
  if (this != &other) {
    // Taken over as it is: the other row's hold becomes this row's.
    std::shared_ptr<ListControlTextPool> const released = textPoolSet(nullptr);
    m_textPool = std::exchange(other.m_textPool, nullptr);
    m_textIdsPlace = std::exchange(other.m_textIdsPlace, 0);
    m_textIdCount = std::exchange(other.m_textIdCount, 0);
    m_columnTextCount = std::exchange(other.m_columnTextCount, 0);
    m_issueCategoryType = other.m_issueCategoryType;
    m_boHasIssueCategoryType = other.m_boHasIssueCategoryType;
    m_emptyColumns = other.m_emptyColumns;
    other.m_emptyColumns = 0;
    m_derivedFlags = other.m_derivedFlags;
    m_objectIconId = std::exchange(other.m_objectIconId, 0);
    m_boSearchTextsOfOneRebuild = other.m_boSearchTextsOfOneRebuild;
    other.m_boSearchTextsOfOneRebuild = 0;
    advanceSearchEpoch();
  }
  return *this;
}

std::uint64_t ListControlItemBase::searchEpoch() {
  return g_searchEpoch.load(std::memory_order_relaxed);
}

void ListControlItemBase::resetCache() {
  m_textIdsPlace = 0;
  m_textIdCount = 0;
  m_columnTextCount = 0;
  m_emptyColumns = 0;
  std::shared_ptr<ListControlTextPool> const released = textPoolSet(nullptr);
  m_objectIconId = 0;
  m_boSearchTextsOfOneRebuild = 0;
  advanceSearchEpoch();
}

void ListControlItemBase::rebuildCache(ListControlItemColumnsGetter const& columns,
                                       ObjectFunctionsInterface const& objectFunctions) {
  rebuildTexts(columns, objectFunctions, {});
}

void ListControlItemBase::rebuildTexts(ListControlItemColumnsGetter const& columns,
                                       ObjectFunctionsInterface const& objectFunctions,
                                       std::span<std::string_view const> searchTextsToAdd) {
  std::vector<std::string> const texts = columns.getColumnTexts();
  std::shared_ptr<ListControlTextPool> pool = columns.textPool();
  if (!pool) {
    pool = m_textPool != nullptr ? m_textPool->shared_from_this() : std::make_shared<ListControlTextPool>();
  }
  // A row of a list has ten ids or a few more: they are gathered on the stack.
  std::size_t const storedColumns = storedColumnTextCount();
  std::size_t const idCount = texts.size() + (m_textIdCount - storedColumns) + searchTextsToAdd.size();
  constexpr std::size_t kOnStack = 16;
  std::array<ListControlTextPool::TextId, kOnStack> idsOnStack{};
  std::vector<ListControlTextPool::TextId> idsOnHeap;
  if (idCount > kOnStack) {
    idsOnHeap.resize(idCount);
  }
  std::span<ListControlTextPool::TextId> const ids =
      idCount > kOnStack ? std::span<ListControlTextPool::TextId>(idsOnHeap)
                         : std::span<ListControlTextPool::TextId>(idsOnStack.data(), idCount);
  std::size_t filled = 0;
  // Rows of one list file their texts in the same order, and neighbouring rows mostly share a
  // column's text: the pool answers those without hashing. Column texts are only shown and
  // searched, so they may be kept twice (addAt); the search texts are counted by id and stay
  // one id per text (internAt). An empty text of one of the first columns gets no id, only its
  // bit (a list's type icon and read state columns have no text in any row).
  std::uint32_t emptyColumns = 0;
  for (std::size_t column = 0; column < texts.size(); ++column) {
    if (column < kEmptyColumnsMarked && texts[column].empty()) {
      emptyColumns |= std::uint32_t{1} << column;
      continue;
    }
    ids[filled++] = pool->addAt(column, texts[column]);
  }
  // Search texts of earlier rebuilds stay; a row moving to another pool takes them along.
  for (std::size_t at = storedColumns; at < m_textIdCount; ++at) {
    ListControlTextPool::TextId const id = textId(at);
    ids[filled++] = pool.get() == m_textPool ? id : pool->intern(m_textPool->text(id));
  }
  // The memo stays small: a row of many instances files the rest the plain way. Positions count
  // the empty columns too, so that a text is filed beside the same text of the row before.
  constexpr std::size_t kRememberedPositions = 64;
  auto const positionOffset = static_cast<std::size_t>(std::popcount(emptyColumns));
  for (std::string_view const text : searchTextsToAdd) {
    std::size_t const position = filled + positionOffset;
    ids[filled] = position < kRememberedPositions ? pool->internAt(position, text) : pool->intern(text);
    ++filled;
  }
  if (filled >= UINT32_MAX || texts.size() > UINT16_MAX) {
    throw std::length_error("Too many texts in one row.");
  }
  if (m_objectIconId != 0 && pool.get() != m_textPool) {
    m_objectIconId = pool->internIcon(m_textPool->icon(m_objectIconId));
  }
  m_boSearchTextsOfOneRebuild = m_textIdCount == storedColumns ? 1 : 0;
  m_textIdsPlace = pool->storeIds(ids.first(filled));
  m_textIdCount = static_cast<std::uint32_t>(filled);
  m_columnTextCount = static_cast<std::uint16_t>(texts.size());
  m_emptyColumns = emptyColumns;
  // Nothing reads the earlier pool after this.
  std::shared_ptr<ListControlTextPool> const released = textPoolSet(pool.get());
  advanceSearchEpoch();
  Guid const icon = objectFunctions.objectIconIdGet(objectIdentifier(), false);
  if (!icon.isNull()) {
    m_objectIconId = m_textPool->internIcon(icon);
  }
}

std::string const& ListControlItemBase::getColumnText(std::size_t column) const {
  if (column >= m_columnTextCount) {
    throw std::out_of_range("Column index out of range.");
  }
  std::uint32_t const emptyBefore =
      column < kEmptyColumnsMarked ? m_emptyColumns & ((std::uint32_t{1} << column) - 1U) : m_emptyColumns;
  if (column < kEmptyColumnsMarked && (m_emptyColumns & (std::uint32_t{1} << column)) != 0) {
    return m_textPool->textAsString(ListControlTextPool::kEmptyText);
  }
  return m_textPool->textAsString(textId(column - static_cast<std::size_t>(std::popcount(emptyBefore))));
}

std::optional<Guid> ListControlItemBase::getObjectIconId() const {
  if (m_objectIconId == 0) {
    return std::nullopt;
  }
  return m_textPool->icon(m_objectIconId);
}

bool ListControlItemBase::containsGivenText(std::string const& text) const {
  return containsNormalisedText(NormalisedTexts::normalised(text));
}

bool ListControlItemBase::containsNormalisedText(std::string const& normalisedText) const {
  // A row without texts (never rebuilt, or of no column and no search text) matches nothing.
  if (m_textIdCount == 0 && m_emptyColumns == 0) {
    return false;
  }
  if (normalisedText.empty()) {
    return true;
  }
  // The needle once per row, not once per text: a search asks every row of a list.
  m_textPool->needleSet(normalisedText);
  for (std::size_t at = 0; at < m_textIdCount; ++at) {
    if (m_textPool->containsNeedle(textId(at))) {
      return true;
    }
  }
  return false;
}

std::optional<Category::Type> const& ListControlItemBase::getIssueCategoryType() const {
  static std::optional<Category::Type> const kNone;
  static std::array<std::optional<Category::Type>, 3> const kKnown{
      Category::Type::Message, Category::Type::Error, Category::Type::Warning};
  if (m_boHasIssueCategoryType == 0) {
    return kNone;
  }
  auto const value = static_cast<std::int32_t>(m_issueCategoryType);
  if (value >= 0 && static_cast<std::size_t>(value) < kKnown.size()) {
    return kKnown[static_cast<std::size_t>(value)];
  }
  // A type outside the three a store names: one value per type, kept for the program's life
  // (a map's nodes do not move), for whichever thread asks.
  static std::mutex mutex;
  static std::map<std::int32_t, std::optional<Category::Type>> others;
  std::lock_guard<std::mutex> const lock(mutex);
  return others.try_emplace(value, m_issueCategoryType).first->second;
}

ListControlItemBase::SearchTextIds ListControlItemBase::searchTextIdsOfOneRebuild() const {
  if (m_boSearchTextsOfOneRebuild == 0 || m_textPool == nullptr) {
    return {};
  }
  auto const first = static_cast<std::uint32_t>(storedColumnTextCount());
  return {m_textPool, m_textIdsPlace, first, m_textIdCount - first};
}

std::vector<std::string> ListControlItemBase::searchTexts() const {
  std::vector<std::string> texts;
  for (std::size_t at = storedColumnTextCount(); at < m_textIdCount; ++at) {
    texts.emplace_back(m_textPool->text(textId(at)));
  }
  return texts;
}

}  // namespace qor::log::issue::ui
