#pragma once

#include "QorIssueUi/Qor/Attr/Colour.h"
#include "QorIssueUi/Qor/Ui/DrawingSurfaceInterface.h"
#include "QorIssueUi/Qor/Ui/Rect.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qor::ui::headless {

// A drawing surface that records what is painted on it instead of painting.
class HeadlessDrawingSurface final : public DrawingSurfaceInterface {
 public:
  struct DrawnImage {
    int imageWidth = 0;
    int imageHeight = 0;
    Rect rect;
    std::optional<std::pair<attr::Colour, attr::Colour>> transparency;
    // Pixels of the image that the attributes leave opaque.
    int opaquePixels = 0;
  };

  void drawImage(Image const& image, Rect const& rect, ImageAttributes const& attributes) override;

  [[nodiscard]] std::vector<DrawnImage> const& drawnImages() const { return m_drawn; }
  // One text per drawing: "drawImage(16x16,at 0,0 18x20)", with ",transparent #RRGGBBAA..#RRGGBBAA"
  // when the attributes carry a range.
  [[nodiscard]] std::vector<std::string> calls() const;
  void clear() { m_drawn.clear(); }

 private:
  std::vector<DrawnImage> m_drawn;
};

}  // namespace qor::ui::headless
