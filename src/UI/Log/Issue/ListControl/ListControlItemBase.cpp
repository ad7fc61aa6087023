#include "UI/Log/Issue/ListControl/ListControlItemBase.h"

#include "Qor/String/StringUpdate.h"
#include "UI/Log/Issue/ListControl/ListControlItemColumnsGetter.h"

#include <algorithm>
#include <stdexcept>

namespace qor::log::issue::ui {

namespace {

// Both sides of the search go through this one mapping.
std::string normalised(std::string const& text) {
  return str::details::stringUpdate(text.data(), text.size(), 0);
}

bool anyContains(std::vector<std::string> const& texts, std::string const& normalisedNeedle) {
  return std::any_of(texts.begin(), texts.end(), [&](std::string const& text) {
    return text.find(normalisedNeedle) != std::string::npos;
  });
}

}  // namespace

void ListControlItemBase::resetCache() {
  m_columnTexts.clear();
  m_searchTexts.clear();
  m_objectIconId.reset();
  m_normalisedColumnTexts.clear();
  m_normalisedSearchTexts.clear();
}

void ListControlItemBase::rebuildCache(ListControlItemColumnsGetter const& columns,
                                       ObjectFunctionsInterface const& objectFunctions) {
  m_columnTexts = columns.getColumnTexts();
  m_normalisedColumnTexts.clear();
  m_normalisedColumnTexts.reserve(m_columnTexts.size());
  for (auto const& text : m_columnTexts) {
    m_normalisedColumnTexts.push_back(normalised(text));
  }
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
  std::string const needle = normalised(text);
  return anyContains(m_normalisedColumnTexts, needle) || anyContains(m_normalisedSearchTexts, needle);
}

std::optional<Category::Type> const& ListControlItemBase::getIssueCategoryType() const {
  return m_issueCategoryType;
}

void ListControlItemBase::searchTextAppend(std::string const& text) {
  m_searchTexts.push_back(text);
  m_normalisedSearchTexts.push_back(normalised(text));
}

}  // namespace qor::log::issue::ui
