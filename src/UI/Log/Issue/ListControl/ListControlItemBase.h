#pragma once

#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlItemInterface.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlTextPool.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qor::log::issue::ui {

// The cache half of a row: column texts, search texts, icon and category type, and the search
// over them. Derived rows supply the instances and extend rebuildCache.
//
// The cached texts live in a ListControlTextPool that the rows of one list share (the column
// getter brings it); a row holds one id per text, the column texts first and the search texts
// after them (an empty text of one of the first columns has a bit instead of an id), and the ids
// themselves are kept in the pool too. The pool keeps the normalised form of each text next to
// it, so a search per keystroke normalises only the typed text, once. The row holds the pool by
// address, counted by the pool (ListControlTextPool::rowHold).
class ListControlItemBase : public ListControlItemInterface {
 public:
  ListControlItemBase() = default;
  // A copy or an assignment brings cached texts into a row without a rebuild: it advances the
  // search epoch as a rebuild does. A copy shares the original's pool.
  ListControlItemBase(ListControlItemBase const& other);
  ListControlItemBase(ListControlItemBase&& other) noexcept;
  ListControlItemBase& operator=(ListControlItemBase const& other);
  ListControlItemBase& operator=(ListControlItemBase&& other) noexcept;
  // Advances the search epoch: another row made at the same address later is not this row.
  ~ListControlItemBase() override;

  // Advances whenever the searchable texts of any row may change: a cache reset or rebuild, a
  // search text added, a row copied, assigned or destroyed. While it stands still, every row answers
  // containsNormalisedText as before, and a row made since answers false (it was never rebuilt),
  // which is what lets the search filter narrow its earlier matches.
  [[nodiscard]] static std::uint64_t searchEpoch();

  void resetCache() override;
  // The base step: column texts from the getter, the icon from the host when it has one (an
  // earlier icon stays when the host answers the null Guid).
  void rebuildCache(ListControlItemColumnsGetter const& columns,
                    ObjectFunctionsInterface const& objectFunctions) override;
  // Stays valid until the row's caches are reset or rebuilt.
  [[nodiscard]] std::string const& getColumnText(std::size_t column) const override;
  [[nodiscard]] std::optional<Guid> getObjectIconId() const override;
  [[nodiscard]] bool containsGivenText(std::string const& text) const override;
  [[nodiscard]] bool containsNormalisedText(std::string const& normalisedText) const override;
  // A reference to a value shared by every row of the same type (a row keeps four bytes and a
  // bit, not an optional of eight); it stays valid for the program's life.
  [[nodiscard]] std::optional<Category::Type> const& getIssueCategoryType() const override;

  // The search texts in the order they were added (one per instance and rebuild); a copy.
  [[nodiscard]] std::vector<std::string> searchTexts() const;
  [[nodiscard]] ListControlItemBase const* itemBase() const override { return this; }

  // The search texts the row holds besides its column texts, as ids in the row's pool, when one
  // rebuild since the last reset added them all (a ListControlItem's texts of its instances, one
  // per instance in instance order); a null pool otherwise (never rebuilt, or rebuilt again
  // without a reset, which repeats them).
  struct SearchTextIds {
    ListControlTextPool const* pool = nullptr;
    ListControlTextPool::IdsPlace place = 0;
    std::uint32_t first = 0;
    std::uint32_t count = 0;
  };
  [[nodiscard]] SearchTextIds searchTextIdsOfOneRebuild() const;

  // The pool the cached texts live in; null before the first rebuild and after a reset.
  [[nodiscard]] std::shared_ptr<ListControlTextPool> textPool() const {
    return m_textPool != nullptr ? m_textPool->shared_from_this() : nullptr;
  }

 protected:
  // The base step, then `searchTextsToAdd` appended to the search texts (the base class alone
  // adds none).
  void rebuildTexts(ListControlItemColumnsGetter const& columns,
                    ObjectFunctionsInterface const& objectFunctions,
                    std::span<std::string_view const> searchTextsToAdd);
  void issueCategoryTypeSet(Category::Type type) {
    m_issueCategoryType = type;
    m_boHasIssueCategoryType = 1;
  }

 private:
  // Holds `pool` for this row (null: none) and lets the pool held so far go; answers what the
  // pool released (see ListControlTextPool::rowRelease), to be let go once the old pool is no
  // longer read.
  [[nodiscard]] std::shared_ptr<ListControlTextPool> textPoolSet(ListControlTextPool* pool);

  [[nodiscard]] ListControlTextPool::TextId textId(std::size_t index) const {
    return m_textPool->idAt(m_textIdsPlace, index);
  }
  // Columns below this one whose text is empty keep no id, only their bit in m_emptyColumns.
  static constexpr std::size_t kEmptyColumnsMarked = 10;
  // The ids of column texts in the row's range (the search texts follow them).
  [[nodiscard]] std::size_t storedColumnTextCount() const {
    return m_columnTextCount - static_cast<std::size_t>(std::popcount(static_cast<unsigned>(m_emptyColumns)));
  }

  // Null until the first rebuild and after a reset; held by the row (rowHold) while set.
  ListControlTextPool* m_textPool = nullptr;
  // m_columnTextCount column texts (but for those m_emptyColumns marks), then the search texts:
  // m_textIdCount ids in m_textPool.
  ListControlTextPool::IdsPlace m_textIdsPlace = 0;
  std::uint32_t m_textIdCount = 0;
  std::uint16_t m_columnTextCount = 0;
  // The search texts were added by one rebuild since the last reset, and whether
  // m_issueCategoryType was set (beside the column count, where they cost no room).
  std::uint16_t m_boSearchTextsOfOneRebuild : 1 = 0;
  std::uint16_t m_boHasIssueCategoryType : 1 = 0;
  // Bit c: column c (below kEmptyColumnsMarked) has the empty text and no id. A list's type icon
  // and read state columns have no text: eight bytes a row.
  std::uint16_t m_emptyColumns : kEmptyColumnsMarked = 0;

 protected:
  // Bits a derived row keeps for itself, here where they take no room of their own (the row's
  // size is what a list of a million rows pays per row). Copied and moved with the row.
  mutable std::uint16_t m_derivedFlags : 4 = 0;

 private:
  // In m_textPool; 0 while the row has no icon.
  ListControlTextPool::IconId m_objectIconId = 0;
  Category::Type m_issueCategoryType = Category::Type::Message;
};

}  // namespace qor::log::issue::ui
