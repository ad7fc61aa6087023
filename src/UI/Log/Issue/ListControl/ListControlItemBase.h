#pragma once

#include "UI/Log/Issue/ListControl/ListControlItemInterface.h"
#include "UI/Log/Issue/ListControl/NormalisedTexts.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qor::log::issue::ui {

// The cache half of a row: column texts, search texts, icon and category type, and the search
// over them. Derived rows supply the instances and extend rebuildCache.
//
// Each cached text is kept twice: as shown, and normalised for the search (NormalisedTexts, the
// column texts and the search texts each back to back in one string). The normalised copy is
// made when the text enters the cache, so a search per keystroke normalises only the typed text,
// once. When you add a cached text, add its normalised copy in the same place.
class ListControlItemBase : public ListControlItemInterface {
 public:
  ListControlItemBase() = default;
  // A copy or an assignment brings cached texts into a row without a rebuild: it advances the
  // search epoch as a rebuild does.
  ListControlItemBase(ListControlItemBase const& other);
  ListControlItemBase(ListControlItemBase&& other) noexcept;
  ListControlItemBase& operator=(ListControlItemBase const& other);
  ListControlItemBase& operator=(ListControlItemBase&& other) noexcept;
  ~ListControlItemBase() override = default;

  // Advances whenever the searchable texts of any row may change: a cache reset or rebuild, a
  // search text added, a row copied or assigned. While it stands still, every row answers
  // containsNormalisedText as before, and a row made since answers false (it was never rebuilt),
  // which is what lets the search filter narrow its earlier matches.
  [[nodiscard]] static std::uint64_t searchEpoch();

  void resetCache() override;
  // The base step: column texts from the getter, the icon from the host when it has one (an
  // earlier icon stays when the host answers the null Guid).
  void rebuildCache(ListControlItemColumnsGetter const& columns,
                    ObjectFunctionsInterface const& objectFunctions) override;
  [[nodiscard]] std::string const& getColumnText(std::size_t column) const override;
  [[nodiscard]] std::optional<Guid> getObjectIconId() const override;
  [[nodiscard]] bool containsGivenText(std::string const& text) const override;
  [[nodiscard]] bool containsNormalisedText(std::string const& normalisedText) const override;
  [[nodiscard]] std::optional<Category::Type> const& getIssueCategoryType() const override;

  // The search texts in the order they were added (one per instance and rebuild).
  [[nodiscard]] std::vector<std::string> const& searchTexts() const { return m_searchTexts; }

 protected:
  // Room for `count` more search texts of `bytes` in all, so that the appends of one rebuild
  // allocate once.
  void searchTextsReserve(std::size_t count, std::size_t bytes);
  void searchTextAppend(std::string const& text);
  void issueCategoryTypeSet(Category::Type type) { m_issueCategoryType = type; }

 private:
  std::vector<std::string> m_columnTexts;  // one per column, in column order
  std::vector<std::string> m_searchTexts;
  std::optional<Guid> m_objectIconId;
  std::optional<Category::Type> m_issueCategoryType;

  // Normalised copies of m_columnTexts and m_searchTexts, text for text.
  NormalisedTexts m_normalisedColumnTexts;
  NormalisedTexts m_normalisedSearchTexts;
};

}  // namespace qor::log::issue::ui
