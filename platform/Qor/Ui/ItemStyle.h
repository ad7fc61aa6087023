#pragma once

#include <array>
#include <cstdint>

namespace qor::ui {

// A list row's style as the toolkit keeps it: eight bytes. Byte 5 is the bold flag; the others
// (text alpha, colour overrides, a trailing version byte) are passed through unchanged.
struct ItemStyle {
  static constexpr std::size_t kBoldByte = 5;
  std::array<std::uint8_t, 8> bytes{255, 0, 0, 0, 0, 0, 0, 1};

  [[nodiscard]] bool isBold() const { return bytes[kBoldByte] != 0; }
  void boldSet(bool bold) { bytes[kBoldByte] = bold ? 1 : 0; }
  friend constexpr bool operator==(ItemStyle const&, ItemStyle const&) = default;
};

}  // namespace qor::ui
