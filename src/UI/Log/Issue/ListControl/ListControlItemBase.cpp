#include "UI/Log/Issue/ListControl/ListControlItemBase.h"

#include "UI/Log/Issue/ListControl/ListControlItemColumnsGetter.h"

#include <atomic>
#include <stdexcept>
#include <utility>

namespace qor::log::issue::ui {

namespace {

// Shared by all rows of all panels: a change in one panel only costs another panel's next
// search its shortcut.
std::atomic<std::uint64_t> g_searchEpoch{0};

void advanceSearchEpoch() {
  g_searchEpoch.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

ListControlItemBase::ListControlItemBase(ListControlItemBase const& other)
    : ListControlItemInterface(other),
      m_columnTexts(other.m_columnTexts),
      m_searchTexts(other.m_searchTexts),
      m_objectIconId(other.m_objectIconId),
      m_issueCategoryType(other.m_issueCategoryType),
      m_normalisedColumnTexts(other.m_normalisedColumnTexts),
      m_normalisedSearchTexts(other.m_normalisedSearchTexts) {
  advanceSearchEpoch();
}

ListControlItemBase::ListControlItemBase(ListControlItemBase&& other) noexcept
    : ListControlItemInterface(std::move(other)),
      m_columnTexts(std::move(other.m_columnTexts)),
      m_searchTexts(std::move(other.m_searchTexts)),
      m_objectIconId(other.m_objectIconId),
      m_issueCategoryType(other.m_issueCategoryType),
      m_normalisedColumnTexts(std::move(other.m_normalisedColumnTexts)),
      m_normalisedSearchTexts(std::move(other.m_normalisedSearchTexts)) {
  advanceSearchEpoch();
}

ListControlItemBase& ListControlItemBase::operator=(ListControlItemBase const& other) {
  if (this != &other) {
    m_columnTexts = other.m_columnTexts;
    m_searchTexts = other.m_searchTexts;
    m_objectIconId = other.m_objectIconId;
    m_issueCategoryType = other.m_issueCategoryType;
    m_normalisedColumnTexts = other.m_normalisedColumnTexts;
    m_normalisedSearchTexts = other.m_normalisedSearchTexts;
    advanceSearchEpoch();
  }
  return *this;
}

ListControlItemBase& ListControlItemBase::operator=(ListControlItemBase&& other) noexcept {
  if (this != &other) {
    m_columnTexts = std::move(other.m_columnTexts);
    m_searchTexts = std::move(other.m_searchTexts);
    m_objectIconId = other.m_objectIconId;
    m_issueCategoryType = other.m_issueCategoryType;
    m_normalisedColumnTexts = std::move(other.m_normalisedColumnTexts);
    m_normalisedSearchTexts = std::move(other.m_normalisedSearchTexts);
    advanceSearchEpoch();
  }
  return *this;
}

std::uint64_t ListControlItemBase::searchEpoch() {
  return g_searchEpoch.load(std::memory_order_relaxed);
}

void ListControlItemBase::resetCache() {
  m_columnTexts.clear();
  m_searchTexts.clear();
  m_objectIconId.reset();
  m_normalisedColumnTexts.clear();
  m_normalisedSearchTexts.clear();
  advanceSearchEpoch();
}

void ListControlItemBase::rebuildCache(ListControlItemColumnsGetter const& columns,
                                       ObjectFunctionsInterface const& objectFunctions) {
  m_columnTexts = columns.getColumnTexts();
  m_normalisedColumnTexts.assign(m_columnTexts);
  advanceSearchEpoch();
  Guid const icon = objectFunctions.objectIconIdGet(objectIdentifier(), false);
  if (!icon.isNull()) {
    m_objectIconId = icon;
  }
}

std::string const& ListControlItemBase::getColumnText(std::size_t column) const {
  if (column >= m_columnTexts.size()) {
    throw std::out_of_range("Column index out of range.");
  }
  return m_columnTexts[column];
}

std::optional<Guid> ListControlItemBase::getObjectIconId() const {
  return m_objectIconId;
}

bool ListControlItemBase::containsGivenText(std::string const& text) const {
  return containsNormalisedText(NormalisedTexts::normalised(text));
}

bool ListControlItemBase::containsNormalisedText(std::string const& normalisedText) const {
  return m_normalisedColumnTexts.contains(normalisedText) || m_normalisedSearchTexts.contains(normalisedText);
}

std::optional<Category::Type> const& ListControlItemBase::getIssueCategoryType() const {
  return m_issueCategoryType;
}

void ListControlItemBase::searchTextsReserve(std::size_t count, std::size_t bytes) {
  m_searchTexts.reserve(m_searchTexts.size() + count);
  m_normalisedSearchTexts.reserve(bytes);
}

void ListControlItemBase::searchTextAppend(std::string const& text) {
  m_searchTexts.push_back(text);
  m_normalisedSearchTexts.append(text);
  advanceSearchEpoch();
}

}  // namespace qor::log::issue::ui
