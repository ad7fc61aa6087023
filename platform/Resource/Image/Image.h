#pragma once

#include "QorIssueUi/Qor/Attr/Colour.h"

#include <cstdint>
#include <vector>

namespace qor {

// A small raster image (icons): row-major pixels in the Colour encoding 0xRRGGBBAA.
class Image {
public:
  Image() = default;
  Image(int width, int height, std::vector<std::uint32_t> pixels);
  // A width x height image of one colour.
  [[nodiscard]] static Image filled(int width, int height, attr::Colour colour);

  [[nodiscard]] int width() const { return m_width; }
  [[nodiscard]] int height() const { return m_height; }
  // The pixel at (x, y); transparent black outside the image.
  [[nodiscard]] attr::Colour pixel(int x, int y) const;
  void pixelSet(int x, int y, attr::Colour colour);
  [[nodiscard]] std::vector<std::uint32_t> const& pixels() const { return m_pixels; }

private:
  int m_width = 0;
  int m_height = 0;
  std::vector<std::uint32_t> m_pixels;
};

}  // namespace qor
