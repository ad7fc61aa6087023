/*
 * Copies images pixel by pixel into Qt's format, with a predicate that picks the pixels to blank
 * out. The public overloads differ only in that predicate.
 */
#include "QorIssueUi/Qt/QtImageConversion.h"

#include "QorIssueUi/Resource/Image/Image.h"
#include "QorIssueUi/Resource/Image/ImageAttributes.h"

#include <QPixmap>

#include <functional>

namespace qor::ui::qt {

namespace {

QImage convert(Image const& image, std::function<bool(attr::Colour)> const& transparent) {
  // This format does not premultiply colour by alpha, so the four channels can be stored as they
  // come.
  QImage out(image.width(), image.height(), QImage::Format_ARGB32);
  // A width or height of 0 gives a null image, which has no lines to write to.
  if (out.isNull()) {
    return out;
  }
  for (int y = 0; y < image.height(); ++y) {
    auto* const line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      attr::Colour const pixel = image.pixel(x, y);
      line[x] = transparent(pixel) ? qRgba(0, 0, 0, 0)
                                   : qRgba(pixel.red(), pixel.green(), pixel.blue(), pixel.alpha());
    }
  }
  return out;
}

}  // namespace

QColor QtImageConversion::colour(attr::Colour colour) {
  return QColor(colour.red(), colour.green(), colour.blue(), colour.alpha());
}

QImage QtImageConversion::image(Image const& image, ImageAttributes const* attributes) {
  return convert(image, [attributes](attr::Colour pixel) {
    return attributes != nullptr && attributes->isTransparent(pixel);
  });
}

// Without a colour the predicate is false for each pixel, so the image keeps its own alpha values.
QImage QtImageConversion::image(Image const& image, std::optional<attr::Colour> transparent) {
  return convert(image, [transparent](attr::Colour pixel) { return transparent && pixel == *transparent; });
}

QIcon QtImageConversion::icon(Image const& image, std::optional<attr::Colour> transparent) {
  QImage const converted = QtImageConversion::image(image, transparent);
  return converted.isNull() ? QIcon() : QIcon(QPixmap::fromImage(converted));
}

}  // namespace qor::ui::qt
