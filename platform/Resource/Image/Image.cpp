/*
 * Keeps the pixel vector exactly width times height long, so checking x and y against the size is
 * enough to index it. Negative sizes become zero.
 */
#include "QorIssueUi/Resource/Image/Image.h"

#include "QorIssueUi/Qor/Assert/AssertReport.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace qor {

namespace {

// Both factors are widened before multiplying: 50000 x 50000 gives 2500000000, which would
// overflow a 32-bit int. Neither may be negative.
std::size_t pixelCount(int width, int height) {
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

}  // namespace

Image::Image(int width, int height, std::vector<std::uint32_t> pixels)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)), m_pixels(std::move(pixels)) {
  // The raw arguments are tested because the members are already clamped: -1 x 4 without pixels
  // fits the stored size, yet is still reported. Surplus pixels are cut off.
  if (width < 0 || height < 0 || m_pixels.size() != pixelCount(m_width, m_height)) {
    QOR_ASSERT_REPORT("Pixel count does not match the image size.");
    // Keep the size the caller asked for; missing pixels are transparent black.
    m_pixels.resize(pixelCount(m_width, m_height), 0U);
  }
}

Image Image::filled(int width, int height, attr::Colour colour) {
  int const w = std::max(width, 0);
  int const h = std::max(height, 0);
  return Image(w, h, std::vector<std::uint32_t>(pixelCount(w, h), colour.value));
}

attr::Colour Image::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) {
    return attr::Colour{};
  }
  // Row by row: in an image 4 wide, (1, 2) is index 2 * 4 + 1 = 9.
  return attr::Colour{m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) +
                               static_cast<std::size_t>(x)]};
}

void Image::pixelSet(int x, int y, attr::Colour colour) {
  // Like drawing outside a clip rectangle: nothing happens.
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) {
    return;
  }
  m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)] =
      colour.value;
}

}  // namespace qor
