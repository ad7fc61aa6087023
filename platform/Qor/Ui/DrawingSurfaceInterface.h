#pragma once

#include "QorIssueUi/Qor/Ui/Rect.h"

namespace qor {
class Image;
class ImageAttributes;
}  // namespace qor

namespace qor::ui {

// Where an owner-drawn cell paints.
class DrawingSurfaceInterface {
public:
  virtual ~DrawingSurfaceInterface() = default;
  // Draws `image` scaled into `rect`, skipping the pixels `attributes` make transparent.
  virtual void drawImage(Image const& image, Rect const& rect, ImageAttributes const& attributes) = 0;
};

}  // namespace qor::ui
