#pragma once

#include "QorIssueUi/Qor/Attr/Colour.h"
#include "QorIssueUi/Resource/Image/Image.h"

#include <functional>

namespace qor::issuelog {

// Paints small anti-aliased icons: each shape is a predicate over the icon's plane (pixel
// centres at x + 0.5), sampled 4 x 4 times per pixel and blended over what is there.
// Coordinates are in pixels of the icon, y downwards.
class IconPainter {
 public:
  explicit IconPainter(int size);

  using Shape = std::function<bool(double x, double y)>;
  void paint(Shape const& shape, attr::Colour colour);

  void circle(double cx, double cy, double radius, attr::Colour colour);
  void ring(double cx, double cy, double radius, double width, attr::Colour colour);
  void rectangle(double left, double top, double right, double bottom, attr::Colour colour);
  void roundedRectangle(double left, double top, double right, double bottom, double radius,
                        attr::Colour colour);
  void triangle(double ax, double ay, double bx, double by, double cx, double cy, attr::Colour colour);
  // A stroke of `width` from (ax, ay) to (bx, by) with round ends.
  void line(double ax, double ay, double bx, double by, double width, attr::Colour colour);

  [[nodiscard]] Image const& image() const { return m_image; }

 private:
  Image m_image;
};

}  // namespace qor::issuelog
