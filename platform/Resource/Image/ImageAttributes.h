#pragma once

#include "QorIssueUi/Qor/Attr/Colour.h"

#include <memory>
#include <optional>
#include <utility>

namespace qor {

// How an image is drawn: the colour range painted transparent. Starts without an interface;
// boInterfaceCreate creates it. Copies share nothing.
class ImageAttributes {
public:
  // Defined where Interface is complete, so that clients can build, move and destroy these.
  ImageAttributes();
  ImageAttributes(ImageAttributes const& other);
  ImageAttributes& operator=(ImageAttributes const& other);
  ImageAttributes(ImageAttributes&&) noexcept;
  ImageAttributes& operator=(ImageAttributes&&) noexcept;
  ~ImageAttributes();

  // Creates the interface (idempotent); true when it exists afterwards.
  bool boInterfaceCreate();
  [[nodiscard]] bool hasInterface() const { return m_interface != nullptr; }

  // Pixels whose colour lies in [low, high] channel by channel are drawn transparent. Reports
  // "Interface not set." and does nothing without an interface.
  void vTransparencySet(attr::Colour low, attr::Colour high);
  [[nodiscard]] std::optional<std::pair<attr::Colour, attr::Colour>> transparencyGet() const;
  // True when `colour` lies in the transparency range.
  [[nodiscard]] bool isTransparent(attr::Colour colour) const;

private:
  struct Interface;
  std::unique_ptr<Interface> m_interface;
};

}  // namespace qor
