/*
 * Converts between a Guid and its IFC text by bit position. Both directions go through a 16-byte
 * array with the highest byte first and number the bits from the least significant end, so the
 * loops in fromGuid and toGuid mirror each other and have to change together. toGuid lets
 * isWellFormed reject bad input first, so the -1 of digitValue never reaches its bit loop.
 */
#include "QorIssueUi/Bcf/IfcGuid.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace qor::bcf {

namespace {

constexpr std::string_view kDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$";
constexpr std::size_t kLength = 22;

// The Guid's 16 bytes in the order of its canonical text.
std::array<std::uint8_t, 16> bytesOf(Guid const& guid) {
  std::array<std::uint8_t, 16> bytes{};
  // Shifts take the highest byte first whatever the machine's byte order: data1 0x01234567 gives
  // 01, 23, 45, 67.
  for (std::size_t i = 0; i < 4; ++i) {
    bytes[i] = static_cast<std::uint8_t>(guid.data1 >> (8U * (3U - i)));
  }
  bytes[4] = static_cast<std::uint8_t>(guid.data2 >> 8U);
  bytes[5] = static_cast<std::uint8_t>(guid.data2);
  bytes[6] = static_cast<std::uint8_t>(guid.data3 >> 8U);
  bytes[7] = static_cast<std::uint8_t>(guid.data3);
  for (std::size_t i = 0; i < 8; ++i) {
    bytes[8 + i] = guid.data4[i];
  }
  return bytes;
}

// A digit's value is its index in kDigits, so the order of that string is the encoding itself; -1
// marks a character outside it.
int digitValue(char character) {
  std::size_t const at = kDigits.find(character);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

}  // namespace

std::string IfcGuid::fromGuid(Guid const& guid) {
  std::array<std::uint8_t, 16> const bytes = bytesOf(guid);
  // 132 bits of digits over 128 bits of Guid: digit k (from the right) holds bits 6k..6k+5.
  std::string result(kLength, '0');
  for (std::size_t digit = 0; digit < kLength; ++digit) {
    unsigned value = 0;
    for (std::size_t bit = 0; bit < 6; ++bit) {
      std::size_t const position = digit * 6 + bit;  // from the least significant bit
      // The leftmost digit (21) would span bits 126 to 131; stopping at 128 leaves it two bits,
      // hence a value of at most 3.
      if (position >= 128) {
        break;
      }
      // Bit 0 lies in bytes[15], bit 127 in bytes[0].
      std::size_t const byte = 15 - position / 8;
      if (((bytes[byte] >> (position % 8)) & 1U) != 0U) {
        value |= 1U << bit;
      }
    }
    result[kLength - 1 - digit] = kDigits[value];
  }
  return result;
}

bool IfcGuid::isWellFormed(std::string_view ifcGuid) {
  if (ifcGuid.size() != kLength) {
    return false;
  }
  for (char const character : ifcGuid) {
    if (digitValue(character) < 0) {
      return false;
    }
  }
  // The length check above makes front() valid. A first digit of 4 would set bit 128, which toGuid
  // drops, so "4" followed by 21 zeros would read as the all-zero Guid.
  return digitValue(ifcGuid.front()) < 4;
}

std::optional<Guid> IfcGuid::toGuid(std::string_view ifcGuid) {
  if (!isWellFormed(ifcGuid)) {
    return std::nullopt;
  }
  std::array<std::uint8_t, 16> bytes{};
  for (std::size_t digit = 0; digit < kLength; ++digit) {
    auto const value = static_cast<unsigned>(digitValue(ifcGuid[kLength - 1 - digit]));
    for (std::size_t bit = 0; bit < 6; ++bit) {
      std::size_t const position = digit * 6 + bit;
      if (position < 128 && ((value >> bit) & 1U) != 0U) {
        bytes[15 - position / 8] =
            static_cast<std::uint8_t>(bytes[15 - position / 8] | (1U << (position % 8)));
      }
    }
  }
  Guid guid;
  guid.data1 = (std::uint32_t{bytes[0]} << 24U) | (std::uint32_t{bytes[1]} << 16U) |
               (std::uint32_t{bytes[2]} << 8U) | std::uint32_t{bytes[3]};
  guid.data2 = static_cast<std::uint16_t>((bytes[4] << 8U) | bytes[5]);
  guid.data3 = static_cast<std::uint16_t>((bytes[6] << 8U) | bytes[7]);
  for (std::size_t i = 0; i < 8; ++i) {
    guid.data4[i] = bytes[8 + i];
  }
  return guid;
}

}  // namespace qor::bcf
