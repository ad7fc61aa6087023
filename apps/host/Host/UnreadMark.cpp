/*
 * Tests the plain conditions before asking for the cell rectangle, because column, mark and
 * surface are dereferenced afterwards and the cell itself may have no rectangle.
 */
#include "Host/UnreadMark.h"

#include "QorIssueUi/Resource/Image/ImageAttributes.h"

namespace qor::host {

void UnreadMark::draw(ui::OwnerDrawData const& data, std::optional<std::size_t> readColumn, bool unread,
                      Image const* mark) {
  if (!unread || mark == nullptr || !readColumn || data.surface() == nullptr) {
    return;
  }
  if (std::optional<ui::Rect> const cell = data.cellRectangleGet(*readColumn)) {
    ImageAttributes const attributes;
    data.surface()->drawImage(*mark, *cell, attributes);
  }
}

}  // namespace qor::host
