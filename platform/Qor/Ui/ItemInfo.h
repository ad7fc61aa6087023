#pragma once

#include <cstddef>
#include <optional>

namespace qor::ui {

// Which cell a list event is about; an absent index is read as 0.
struct ItemInfo {
  std::optional<std::size_t> row;
  std::optional<std::size_t> column;

  [[nodiscard]] std::size_t rowOrZero() const { return row.value_or(0); }
  [[nodiscard]] std::size_t columnOrZero() const { return column.value_or(0); }
};

}  // namespace qor::ui
