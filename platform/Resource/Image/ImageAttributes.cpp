/*
 * Keeps an optional transparent colour range behind a pointer and tests colours against it. Call
 * boInterfaceCreate before vTransparencySet; until both have run, isTransparent answers false.
 * Copying clones the data, while moving takes the pointer and leaves the source without an
 * interface.
 */
#include "QorIssueUi/Resource/Image/ImageAttributes.h"

#include "QorIssueUi/Qor/Assert/AssertReport.h"

namespace qor {

struct ImageAttributes::Interface {
  std::optional<std::pair<attr::Colour, attr::Colour>> transparency;
};

ImageAttributes::ImageAttributes() = default;

ImageAttributes::ImageAttributes(ImageAttributes const& other)
    : m_interface(other.m_interface ? std::make_unique<Interface>(*other.m_interface) : nullptr) {}

ImageAttributes& ImageAttributes::operator=(ImageAttributes const& other) {
  if (this != &other) {
    // A source without an interface removes this object's one too.
    m_interface = other.m_interface ? std::make_unique<Interface>(*other.m_interface) : nullptr;
  }
  return *this;
}

ImageAttributes::ImageAttributes(ImageAttributes&&) noexcept = default;
ImageAttributes& ImageAttributes::operator=(ImageAttributes&&) noexcept = default;
ImageAttributes::~ImageAttributes() = default;

bool ImageAttributes::boInterfaceCreate() {
  // An existing interface is kept together with its range, so a repeated call resets nothing.
  if (!m_interface) {
    m_interface = std::make_unique<Interface>();
  }
  return true;
}

void ImageAttributes::vTransparencySet(attr::Colour low, attr::Colour high) {
  if (!m_interface) {
    QOR_ASSERT_REPORT("Interface not set.");
    return;
  }
  m_interface->transparency = std::make_pair(low, high);
}

std::optional<std::pair<attr::Colour, attr::Colour>> ImageAttributes::transparencyGet() const {
  if (!m_interface) {
    return std::nullopt;
  }
  return m_interface->transparency;
}

bool ImageAttributes::isTransparent(attr::Colour colour) const {
  if (!m_interface || !m_interface->transparency) {
    return false;
  }
  auto const& [low, high] = *m_interface->transparency;
  auto const within = [](std::uint8_t value, std::uint8_t lowest, std::uint8_t highest) {
    return lowest <= value && value <= highest;
  };
  // All four channels must fit, bounds included. With low (0, 0, 0, 255) and high (10, 10, 10,
  // 255), (5, 5, 10, 255) matches but (5, 5, 10, 128) fails on alpha. A channel whose low exceeds
  // its high matches nothing.
  return within(colour.red(), low.red(), high.red()) && within(colour.green(), low.green(), high.green()) &&
         within(colour.blue(), low.blue(), high.blue()) && within(colour.alpha(), low.alpha(), high.alpha());
}

}  // namespace qor
