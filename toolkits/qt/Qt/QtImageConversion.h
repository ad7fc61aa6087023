#pragma once

#include "QorIssueUi/Qor/Attr/Colour.h"

#include <QColor>
#include <QIcon>
#include <QImage>

#include <optional>

namespace qor {
class Image;
class ImageAttributes;
}  // namespace qor

namespace qor::ui::qt {

// Conversions between the platform's images and colours (0xRRGGBBAA) and Qt's.
class QtImageConversion {
 public:
  [[nodiscard]] static QColor colour(attr::Colour colour);
  // An ARGB image of `image`; pixels that `attributes` make transparent become fully transparent.
  [[nodiscard]] static QImage image(Image const& image, ImageAttributes const* attributes = nullptr);
  // The same, with the one colour `transparent` left out.
  [[nodiscard]] static QImage image(Image const& image, std::optional<attr::Colour> transparent);
  [[nodiscard]] static QIcon icon(Image const& image, std::optional<attr::Colour> transparent = std::nullopt);
};

}  // namespace qor::ui::qt
