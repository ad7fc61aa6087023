/*
 * Paints images into one cell of a painter, shrinking them where needed and centring them in their
 * rectangle. Only images that reach the painter are counted.
 */
#include "QorIssueUi/Qt/QtDrawingSurface.h"

#include "QorIssueUi/Qt/QtImageConversion.h"
#include "QorIssueUi/Resource/Image/Image.h"
#include "QorIssueUi/Resource/Image/ImageAttributes.h"

#include <QPainter>

#include <algorithm>

namespace qor::ui::qt {

void QtDrawingSurface::drawImage(Image const& image, Rect const& rect, ImageAttributes const& attributes) {
  QRect const target(rect.x, rect.y, rect.width, rect.height);
  if (image.width() <= 0 || image.height() <= 0 || !target.intersects(m_cell)) {
    return;
  }
  // Fit without enlarging: a 16 pixel icon stays sharp in a 100 x 22 cell.
  double const scale = std::min({1.0, static_cast<double>(target.width()) / image.width(),
                                 static_cast<double>(target.height()) / image.height()});
  // At least one pixel each way: a 200 x 1 image in a 100 x 22 rectangle has scale 0.5, and its
  // height would truncate to 0.
  int const width = std::max(1, static_cast<int>(image.width() * scale));
  int const height = std::max(1, static_cast<int>(image.height() * scale));
  QRect const placed(target.x() + (target.width() - width) / 2, target.y() + (target.height() - height) / 2,
                     width, height);
  m_painter.save();
  // The rectangle need only touch the cell, so the clip cuts off whatever reaches into the
  // neighbours.
  m_painter.setClipRect(m_cell);
  m_painter.setRenderHint(QPainter::SmoothPixmapTransform, scale < 1.0);
  m_painter.drawImage(placed, QtImageConversion::image(image, &attributes));
  m_painter.restore();
  ++m_drawn;
}

}  // namespace qor::ui::qt
