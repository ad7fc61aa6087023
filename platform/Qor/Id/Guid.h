#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qor {

// A 16-byte identifier: a 32-bit field, two 16-bit fields and eight bytes. The null Guid (all
// zero) is the default. Equality is field-wise; ordering compares data1, data2, data3, then the
// eight bytes, all unsigned.
class Guid {
public:
  std::uint32_t data1 = 0;
  std::uint16_t data2 = 0;
  std::uint16_t data3 = 0;
  std::array<std::uint8_t, 8> data4{};

  constexpr Guid() = default;
  constexpr Guid(std::uint32_t d1, std::uint16_t d2, std::uint16_t d3, std::array<std::uint8_t, 8> d4)
      : data1(d1), data2(d2), data3(d3), data4(d4) {}

  // Fills this Guid with a new random (version 4) value.
  void vGenerate();
  [[nodiscard]] static Guid generated();

  [[nodiscard]] constexpr bool isNull() const { return *this == Guid{}; }

  // Canonical text "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx", lower case. The first three groups
  // are the three fields, the last two the eight bytes in order.
  [[nodiscard]] std::string toString() const;
  // Accepts the canonical text in either case, optionally in braces. Malformed text yields empty.
  [[nodiscard]] static std::optional<Guid> tryParse(std::string_view text);
  // As tryParse, but throws std::invalid_argument naming the text and what is wrong.
  [[nodiscard]] static Guid parse(std::string_view text);

  friend constexpr bool operator==(Guid const&, Guid const&) = default;
  friend constexpr std::strong_ordering operator<=>(Guid const&, Guid const&) = default;
};

struct GuidHash {
  std::size_t operator()(Guid const& guid) const noexcept;
};

}  // namespace qor

template <>
struct std::hash<qor::Guid> {
  std::size_t operator()(qor::Guid const& guid) const noexcept { return qor::GuidHash{}(guid); }
};
