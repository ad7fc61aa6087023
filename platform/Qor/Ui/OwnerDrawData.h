#pragma once

#include "QorIssueUi/Qor/Ui/DrawingSurfaceInterface.h"
#include "QorIssueUi/Qor/Ui/ItemInfo.h"
#include "QorIssueUi/Qor/Ui/Rect.h"

#include <cstddef>
#include <functional>
#include <optional>

namespace qor::ui {

// One owner-draw request of a list row: the row, where each cell is, and the surface to paint on.
class OwnerDrawData {
public:
  OwnerDrawData(ItemInfo item, std::function<std::optional<Rect>(std::size_t column)> cellRectangle,
                DrawingSurfaceInterface* surface)
      : m_item(item), m_cellRectangle(std::move(cellRectangle)), m_surface(surface) {}

  [[nodiscard]] ItemInfo const& item() const { return m_item; }
  // The rectangle of the cell of `column` in this row, or nothing when the column is not shown.
  [[nodiscard]] std::optional<Rect> cellRectangleGet(std::size_t column) const {
    return m_cellRectangle ? m_cellRectangle(column) : std::nullopt;
  }
  // May be null (nothing can be painted).
  [[nodiscard]] DrawingSurfaceInterface* surface() const { return m_surface; }

private:
  ItemInfo m_item;
  std::function<std::optional<Rect>(std::size_t)> m_cellRectangle;
  DrawingSurfaceInterface* m_surface;
};

}  // namespace qor::ui
