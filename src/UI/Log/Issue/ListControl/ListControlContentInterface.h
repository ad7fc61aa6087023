#pragma once

#include "QorIssueUi/Application/Log/Issue/ObjectIdentifier.h"
#include "QorIssueUi/Qor/Id/Guid.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlItemInterface.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace qor::log::issue::ui {

// The item model behind one list control: the rows in the order they were first added, one row
// per object Guid, and the search that narrows what is shown.
//
// Indices: unless said otherwise every index given to or answered by these operations is a
// display index (a position among the rows shown). Without an active search it equals the
// storage index (the position in the row vector).
class ListControlContentInterface {
 public:
  enum class UnreadItemIndexStartFromState {
    IncludeStartIndex = 0,  // the start index itself is examined first
    ExcludeStartIndex = 1,  // the search begins next to the start index
  };

  virtual ~ListControlContentInterface() = default;

  // The number of rows shown (the matching rows while a search is active).
  [[nodiscard]] virtual std::size_t iItemCountGet() const = 0;
  // The row's object and model. Throws std::out_of_range ("List control index out of range.") for
  // an index without row.
  [[nodiscard]] virtual std::pair<ObjectIdentifier, Guid> objectAndModelIdentifierFromIndex(
      std::size_t index) const = 0;
  // Drops every row; the search filter keeps its state until the text is set again.
  virtual void vReset() = 0;
  // Adds `item`, or merges it into the row of the same object Guid; a merged `item` stays with
  // the caller.
  virtual void vItemAdd(std::unique_ptr<ListControlItemInterface>&& item) = 0;
  // Every stored row with its storage index, in storage order, matching the search or not.
  virtual void forEachItem(std::function<void(ListControlItemInterface&, std::size_t)> function) = 0;
  [[nodiscard]] virtual bool boIsItemIndexValid(std::size_t index) const = 0;
  // The row at `index`. An index without row is reported and answered with the first row, or with
  // an empty neutral row when there is none.
  [[nodiscard]] virtual ListControlItemInterface const& itemFromIndex(std::size_t index) const = 0;
  // The rows of the objects the row's issues also refer to.
  [[nodiscard]] virtual std::set<std::size_t> itemRelatedItemsGet(std::size_t index) const = 0;
  // The row of `object`; empty when there is none or it is not shown.
  [[nodiscard]] virtual std::optional<std::size_t> getItemIndexFromObjectIdentifier(
      ObjectIdentifier const& object) const = 0;
  [[nodiscard]] virtual bool isItemUnread(std::size_t index) const = 0;
  [[nodiscard]] virtual std::uint64_t numberOfUnreadOnItem(std::size_t index) const = 0;
  // The nearest unread row after (before) `start`, without wrapping around; empty when there is
  // none or `start` is not a row shown.
  [[nodiscard]] virtual std::optional<std::size_t> iIndexOfNextUnreadItem(
      std::size_t start, UnreadItemIndexStartFromState state) const = 0;
  [[nodiscard]] virtual std::optional<std::size_t> iIndexOfPreviousUnreadItem(
      std::size_t start, UnreadItemIndexStartFromState state) const = 0;
  // Hands the text to the search filter together with the rows (empty text: search off).
  virtual void setSearchFilter(std::string const& text) = 0;
  // The union of itemRelatedItemsGet over `indices` (what the related-row highlight of a
  // selection shows), with the same reports. A content may answer it without asking row by row:
  // the rows of one issue that names many objects are related to each other all at once.
  [[nodiscard]] virtual std::set<std::size_t> itemsRelatedItemsGet(
      std::vector<std::size_t> const& indices) const {
    std::set<std::size_t> related;
    for (std::size_t const index : indices) {
      related.merge(itemRelatedItemsGet(index));
    }
    return related;
  }
};

}  // namespace qor::log::issue::ui
