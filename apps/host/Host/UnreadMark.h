#pragma once

#include "QorIssueUi/Qor/Ui/OwnerDrawData.h"
#include "QorIssueUi/Resource/Image/Image.h"

#include <cstddef>
#include <optional>

namespace qor::host {

// The read-state column's mark of an unread list row, painted at owner draw from the row's read
// state at that moment (the cached texts keep the state of the last rebuild).
class UnreadMark {
 public:
  // Paints `mark` into the cell of `readColumn` of the row being drawn when `unread`; nothing
  // without a mark, column, cell or surface.
  static void draw(ui::OwnerDrawData const& data, std::optional<std::size_t> readColumn, bool unread,
                   Image const* mark);
};

}  // namespace qor::host
