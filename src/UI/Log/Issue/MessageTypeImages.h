#pragma once

#include "QorIssueUi/Application/Log/Issue/Category.h"
#include "QorIssueUi/Qor/Attr/Colour.h"
#include "QorIssueUi/Qor/Id/Guid.h"
#include "QorIssueUi/Resource/Image/Image.h"

#include <map>
#include <memory>

namespace qor::log::issue::ui {

// One image per issue type, with the image's Guid, and the colour drawn transparent when such an
// image is painted. The host fills it; the filters own it; tree builders take the image Guid of
// a message node from it and the issue list paints the type icon with it.
class MessageTypeImages {
public:
  MessageTypeImages() = default;
  MessageTypeImages(MessageTypeImages&& other) noexcept;
  MessageTypeImages& operator=(MessageTypeImages&&) = delete;
  MessageTypeImages(MessageTypeImages const&) = delete;
  MessageTypeImages& operator=(MessageTypeImages const&) = delete;
  ~MessageTypeImages() = default;

  // The first registration of a type wins; a later one for the same type is released.
  void vAddImage(Category::Type type, std::shared_ptr<qor::Image> image, Guid const& imageId);
  // Not owning; null (reported) for a type without image.
  [[nodiscard]] qor::Image* pImageFromType(Category::Type type) const;
  // The null Guid (reported) for a type without image.
  [[nodiscard]] Guid imageIdFromType(Category::Type type) const;

  // Light grey: pixels of exactly this colour are not painted.
  qor::attr::Colour m_transparentColour{0xC0C0C0FFU};

private:
  struct Entry {
    std::shared_ptr<qor::Image> image;
    Guid imageId;
  };
  std::map<Category::Type, Entry> m_images;
};

}  // namespace qor::log::issue::ui
