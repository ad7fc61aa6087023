/*
 * Keeps a map from issue type to image and Guid, in which both look-ups report an unregistered
 * type and then answer with an empty value.
 */
#include "QorIssueUi/UI/Log/Issue/MessageTypeImages.h"

#include "QorIssueUi/Qor/Assert/AssertReport.h"

#include <utility>

namespace qor::log::issue::ui {

// Exchanging the map for an empty one leaves the source with no images, while its colour is only
// copied.
MessageTypeImages::MessageTypeImages(MessageTypeImages&& other) noexcept
    : m_transparentColour(other.m_transparentColour), m_images(std::exchange(other.m_images, {})) {}

void MessageTypeImages::vAddImage(Category::Type type, std::shared_ptr<qor::Image> image, Guid const& imageId) {
  m_images.try_emplace(type, Entry{std::move(image), imageId});
}

qor::Image* MessageTypeImages::pImageFromType(Category::Type type) const {
  auto const it = m_images.find(type);
  if (it == m_images.end()) {
    QOR_ASSERT_REPORT("Assertion Error: Failed to find image from type.");
    return nullptr;
  }
  return it->second.image.get();
}

Guid MessageTypeImages::imageIdFromType(Category::Type type) const {
  auto const it = m_images.find(type);
  if (it == m_images.end()) {
    QOR_ASSERT_REPORT("Assertion Error: Failed to find image ID from type.");
    return {};
  }
  return it->second.imageId;
}

}  // namespace qor::log::issue::ui
