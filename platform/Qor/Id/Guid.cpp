#include "QorIssueUi/Qor/Id/Guid.h"

#include <bit>
#include <cstring>
#include <random>
#include <stdexcept>

#include <unistd.h>

namespace qor {

namespace {

// Canonical text: 8-4-4-4-12 hex digits; the dashes sit at these offsets.
constexpr std::size_t kCanonicalLength = 36;
constexpr std::array<std::size_t, 4> kDashOffsets{8, 13, 18, 23};

std::mt19937_64 seededEngine() {
  std::random_device device;
  std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
  return std::mt19937_64(seed);
}

std::mt19937_64& generator() {
  // Seeded per thread from the system's entropy source, so threads never share a sequence and
  // generation needs no lock. Seeded again in a forked child: it inherits the parent's engine,
  // and the two processes would otherwise make the same Guids from then on.
  thread_local std::mt19937_64 engine = seededEngine();
  thread_local ::pid_t seededIn = ::getpid();
  if (::pid_t const process = ::getpid(); process != seededIn) {
    engine = seededEngine();
    seededIn = process;
  }
  return engine;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

bool isDashOffset(std::size_t offset) {
  for (std::size_t const dash : kDashOffsets) {
    if (offset == dash) {
      return true;
    }
  }
  return false;
}

// Empty when the text is well formed, otherwise what is wrong with it.
std::string parseInto(std::string_view text, Guid& guid) {
  if (!text.empty() && (text.front() == '{' || text.back() == '}')) {
    if (text.size() < 2 || text.front() != '{' || text.back() != '}') {
      return "unbalanced braces";
    }
    text = text.substr(1, text.size() - 2);
  }
  if (text.size() != kCanonicalLength) {
    return "expected " + std::to_string(kCanonicalLength) + " characters in the form " +
           "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx, got " + std::to_string(text.size());
  }
  std::array<std::uint8_t, 16> bytes{};
  std::size_t nibble = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char const c = text[i];
    if (isDashOffset(i)) {
      if (c != '-') {
        return "expected '-' at position " + std::to_string(i);
      }
      continue;
    }
    int const value = hexValue(c);
    if (value < 0) {
      return "character at position " + std::to_string(i) + " is not a hexadecimal digit";
    }
    bytes[nibble / 2] = static_cast<std::uint8_t>((bytes[nibble / 2] << 4) | value);
    ++nibble;
  }
  guid.data1 = (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
               (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
  guid.data2 = static_cast<std::uint16_t>((bytes[4] << 8) | bytes[5]);
  guid.data3 = static_cast<std::uint16_t>((bytes[6] << 8) | bytes[7]);
  for (std::size_t i = 0; i < guid.data4.size(); ++i) {
    guid.data4[i] = bytes[8 + i];
  }
  return {};
}

std::uint64_t mix(std::uint64_t value) {
  // The finaliser of splitmix64: every input bit affects every output bit.
  value ^= value >> 30;
  value *= 0xbf58476d1ce4e5b9ULL;
  value ^= value >> 27;
  value *= 0x94d049bb133111ebULL;
  value ^= value >> 31;
  return value;
}

}  // namespace

void Guid::vGenerate() {
  std::mt19937_64& engine = generator();
  std::uint64_t const high = engine();
  std::uint64_t const low = engine();
  data1 = static_cast<std::uint32_t>(high >> 32);
  data2 = static_cast<std::uint16_t>(high >> 16);
  // Version 4 (random) in the top nibble of data3. This bit alone keeps the result from ever
  // being the null Guid.
  data3 = static_cast<std::uint16_t>((high & 0x0fffU) | 0x4000U);
  for (std::size_t i = 0; i < data4.size(); ++i) {
    data4[i] = static_cast<std::uint8_t>(low >> (56 - 8 * i));
  }
  // Variant 10xx (RFC 4122) in the top bits of the first byte of data4.
  data4[0] = static_cast<std::uint8_t>((data4[0] & 0x3fU) | 0x80U);
}

Guid Guid::generated() {
  Guid guid;
  guid.vGenerate();
  return guid;
}

std::string Guid::toString() const {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(kCanonicalLength);
  auto appendHex = [&](std::uint64_t value, int digits) {
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
      text.push_back(kDigits[(value >> shift) & 0xfU]);
    }
  };
  appendHex(data1, 8);
  text.push_back('-');
  appendHex(data2, 4);
  text.push_back('-');
  appendHex(data3, 4);
  text.push_back('-');
  appendHex(data4[0], 2);
  appendHex(data4[1], 2);
  text.push_back('-');
  for (std::size_t i = 2; i < data4.size(); ++i) {
    appendHex(data4[i], 2);
  }
  return text;
}

std::optional<Guid> Guid::tryParse(std::string_view text) {
  Guid guid;
  if (!parseInto(text, guid).empty()) {
    return std::nullopt;
  }
  return guid;
}

Guid Guid::parse(std::string_view text) {
  Guid guid;
  std::string const problem = parseInto(text, guid);
  if (!problem.empty()) {
    throw std::invalid_argument("Invalid Guid \"" + std::string(text) + "\": " + problem + ".");
  }
  return guid;
}

std::size_t GuidHash::operator()(Guid const& guid) const noexcept {
  std::uint64_t const high =
      (std::uint64_t{guid.data1} << 32) | (std::uint64_t{guid.data2} << 16) | guid.data3;
  // data4 read as one big-endian number (a byte loop here was most of the cost of a hash).
  std::uint64_t low = 0;
  static_assert(sizeof(low) == sizeof(guid.data4));
  std::memcpy(&low, guid.data4.data(), sizeof(low));
  if constexpr (std::endian::native == std::endian::little) {
    low = __builtin_bswap64(low);
  }
  // Two rounds of the finaliser so that every byte of either half reaches every output bit.
  return static_cast<std::size_t>(mix(mix(high) ^ low));
}

}  // namespace qor
