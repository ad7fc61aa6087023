#pragma once

#include "UI/Log/Issue/ListControl/ListControlItemInterface.h"

#include <optional>
#include <string>
#include <vector>

namespace qor::log::issue::ui {

// The cache half of a row: column texts, search texts, icon and category type, and the search
// over them. Derived rows supply the instances and extend rebuildCache.
//
// Each cached text is kept twice: as shown, and normalised for the search. The normalised copy
// is made when the text enters the cache, so a search per keystroke only normalises the typed
// text. When you add a cached text, add its normalised copy in the same place.
class ListControlItemBase : public ListControlItemInterface {
 public:
  void resetCache() override;
  // The base step: column texts from the getter, the icon from the host when it has one (an
  // earlier icon stays when the host answers the null Guid).
  void rebuildCache(ListControlItemColumnsGetter const& columns,
                    ObjectFunctionsInterface const& objectFunctions) override;
  [[nodiscard]] std::string const& getColumnText(std::size_t column) const override;
  [[nodiscard]] std::optional<Guid> getObjectIconId() const override;
  [[nodiscard]] bool containsGivenText(std::string const& text) const override;
  [[nodiscard]] std::optional<Category::Type> const& getIssueCategoryType() const override;

  // The search texts in the order they were added (one per instance and rebuild).
  [[nodiscard]] std::vector<std::string> const& searchTexts() const { return m_searchTexts; }

 protected:
  void searchTextAppend(std::string const& text);
  void issueCategoryTypeSet(Category::Type type) { m_issueCategoryType = type; }

 private:
  std::vector<std::string> m_columnTexts;  // one per column, in column order
  std::vector<std::string> m_searchTexts;
  std::optional<Guid> m_objectIconId;
  std::optional<Category::Type> m_issueCategoryType;

  // Normalised copies of m_columnTexts and m_searchTexts, index for index.
  std::vector<std::string> m_normalisedColumnTexts;
  std::vector<std::string> m_normalisedSearchTexts;
};

}  // namespace qor::log::issue::ui
