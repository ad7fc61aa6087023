#pragma once

#include <cstdint>

namespace qor::attr {

// A 32-bit colour: 0xRRGGBBAA (so 0x3333FFFF is an opaque blue, stored FF FF 33 33 in memory on
// little-endian machines).
struct Colour {
  std::uint32_t value = 0;

  [[nodiscard]] constexpr std::uint8_t red() const { return static_cast<std::uint8_t>(value >> 24U); }
  [[nodiscard]] constexpr std::uint8_t green() const { return static_cast<std::uint8_t>(value >> 16U); }
  [[nodiscard]] constexpr std::uint8_t blue() const { return static_cast<std::uint8_t>(value >> 8U); }
  [[nodiscard]] constexpr std::uint8_t alpha() const { return static_cast<std::uint8_t>(value); }

  friend constexpr bool operator==(Colour, Colour) = default;
};

}  // namespace qor::attr
