/*
 * Turns each image drawing into a stored record of sizes, target rectangle, transparency range and
 * opaque pixel count, and writes the records out as text when asked.
 */
#include "QorIssueUi/Headless/HeadlessDrawingSurface.h"

#include "QorIssueUi/Resource/Image/Image.h"
#include "QorIssueUi/Resource/Image/ImageAttributes.h"

#include <cstdio>

namespace qor::ui::headless {

namespace {

std::string colourText(attr::Colour colour) {
  char buffer[16];
  // Pads to eight digits, so the value 0xFF gives #000000FF; with the # and the terminator that
  // takes 10 of the 16 bytes.
  std::snprintf(buffer, sizeof buffer, "#%08X", static_cast<unsigned>(colour.value));
  return buffer;
}

}  // namespace

void HeadlessDrawingSurface::drawImage(Image const& image, Rect const& rect,
                                       ImageAttributes const& attributes) {
  DrawnImage drawn;
  drawn.imageWidth = image.width();
  drawn.imageHeight = image.height();
  drawn.rect = rect;
  drawn.transparency = attributes.transparencyGet();
  // The attributes decide pixel by pixel, so an image of four pixels with one inside the
  // transparent range counts 3.
  for (std::uint32_t const pixel : image.pixels()) {
    drawn.opaquePixels += attributes.isTransparent(attr::Colour{pixel}) ? 0 : 1;
  }
  m_drawn.push_back(drawn);
}

std::vector<std::string> HeadlessDrawingSurface::calls() const {
  std::vector<std::string> calls;
  calls.reserve(m_drawn.size());
  for (DrawnImage const& drawn : m_drawn) {
    std::string call = "drawImage(" + std::to_string(drawn.imageWidth) + "x" +
                       std::to_string(drawn.imageHeight) + ",at " + std::to_string(drawn.rect.x) + "," +
                       std::to_string(drawn.rect.y) + " " + std::to_string(drawn.rect.width) + "x" +
                       std::to_string(drawn.rect.height);
    if (drawn.transparency) {
      call += ",transparent " + colourText(drawn.transparency->first) + ".." +
              colourText(drawn.transparency->second);
    }
    calls.push_back(call + ")");
  }
  return calls;
}

}  // namespace qor::ui::headless
