#pragma once

#include "QorIssueUi/Application/Log/Issue/Category.h"
#include "QorIssueUi/Application/Log/Issue/ObjectFunctionsInterface.h"
#include "QorIssueUi/Application/Log/Issue/ObjectIdentifier.h"
#include "QorIssueUi/Qor/Id/Guid.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>

namespace qor::log::issue::ui {

class ListControlItemBase;
class ListControlItemColumnsGetter;

// One row of a list control: the issue instances of one model object (or of no object).
//
// The read state is derived from the instances on every call and never cached. Everything a
// paint or a search reads (column texts, icon, category type, search texts) is a cache that only
// rebuildCache fills, so painting and searching never call the host.
class ListControlItemInterface {
 public:
  virtual ~ListControlItemInterface() = default;

  // The object the row stands for; a null object Guid means no object.
  [[nodiscard]] virtual ObjectIdentifier const& objectIdentifier() const = 0;
  // The model the row belongs to, fixed at construction.
  [[nodiscard]] virtual Guid getModel() const = 0;
  // Takes over the instances and related objects of `other`, a row of the same object. The
  // caches are not touched: the caller rebuilds them afterwards.
  virtual void append(ListControlItemInterface const& other) = 0;
  // True when every instance is read (also for a row without instances).
  [[nodiscard]] virtual bool isRead() const = 0;
  [[nodiscard]] virtual std::uint64_t numberOfUnread() const = 0;
  // The other objects the row's issues refer to, ordered by object Guid.
  [[nodiscard]] virtual std::set<ObjectIdentifier> const& relatedObjectsGet() const = 0;

  // Empties the column texts, search texts and icon; the category type stays.
  virtual void resetCache() = 0;
  // Fills the caches: column texts from `columns`, the icon from `objectFunctions`.
  virtual void rebuildCache(ListControlItemColumnsGetter const& columns,
                            ObjectFunctionsInterface const& objectFunctions) = 0;
  // The cached text of `column`. Throws std::out_of_range ("Column index out of range.") when the
  // caches hold no text for it, which is the case for every column before the first rebuild.
  [[nodiscard]] virtual std::string const& getColumnText(std::size_t column) const = 0;
  // The icon of the row's object; empty when none was ever found.
  [[nodiscard]] virtual std::optional<Guid> getObjectIconId() const = 0;
  // True when `text` occurs in a cached column text or search text, both sides normalised the
  // same way (case folded). Looks at the caches only: a row that was never rebuilt matches nothing.
  [[nodiscard]] virtual bool containsGivenText(std::string const& text) const = 0;
  // The category type of the row's first instance, set by the first rebuild. The reference stays
  // valid as long as the row.
  [[nodiscard]] virtual std::optional<Category::Type> const& getIssueCategoryType() const = 0;

  // containsGivenText for a text normalised already (NormalisedTexts::normalised), so that a
  // search over many rows normalises the typed text once; this is what the search filter calls.
  // The answer may only change when the caches do (see ListControlItemBase::searchEpoch). The
  // default asks containsGivenText, which normalises the text again: the normalisation maps a
  // normalised text to itself, so the answer is the same, only slower.
  [[nodiscard]] virtual bool containsNormalisedText(std::string const& normalisedText) const {
    return containsGivenText(normalisedText);
  }
  // The row's caches, when it keeps them as ListControlItemBase does; null otherwise.
  [[nodiscard]] virtual ListControlItemBase const* itemBase() const { return nullptr; }
};

}  // namespace qor::log::issue::ui
