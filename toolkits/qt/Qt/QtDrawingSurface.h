#pragma once

#include "QorIssueUi/Qor/Ui/DrawingSurfaceInterface.h"

#include <QRect>

class QPainter;

namespace qor::ui::qt {

// A drawing surface over a QPainter, limited to one cell: the list paints cell by cell and asks
// the owner draw for each, so a drawing outside the cell being painted is skipped (its own cell
// paints it). Images keep their aspect ratio, are not enlarged beyond their size and are centred
// in the rectangle they are drawn into.
class QtDrawingSurface final : public DrawingSurfaceInterface {
 public:
  QtDrawingSurface(QPainter& painter, QRect const& cell) : m_painter(painter), m_cell(cell) {}

  void drawImage(Image const& image, Rect const& rect, ImageAttributes const& attributes) override;

  // How many images were painted into the cell.
  [[nodiscard]] int drawnCount() const { return m_drawn; }

 private:
  QPainter& m_painter;
  QRect m_cell;
  int m_drawn = 0;
};

}  // namespace qor::ui::qt
