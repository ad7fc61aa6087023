#include "QorIssueUi/Qor/String/StringUpdate.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace str::details {

namespace {

// Folded code point for each of U+00C0..U+017F, the only two-byte range holding letters that
// fold (U+0080..U+00BF hold none). The rule is Unicode's simple case folding restricted to these
// blocks, with one addition, so every result is one code point and the text never grows:
// - Latin-1: U+00C0..U+00DE except U+00D7 (multiplication sign) fold to +0x20. U+00DF (sharp s)
//   and the lower-case letters stay.
// - Latin Extended-A: upper-case letters sit on even code points in U+0100..U+0137 and
//   U+014A..U+0177 and on odd ones in U+0139..U+0148 and U+0179..U+017E; each folds to the next.
// - U+0130 (capital I with dot) folds to 'i', its simple lower case, so "İ", "I" and "i" match.
//   U+0131 (dotless i) has no simple folding and stays: a Turkish "ı" is a letter of its own.
// - U+0138 (kra) and U+0149 ('n preceded by apostrophe) have no upper/lower pair and stay.
// - U+0178 (capital Y with diaeresis) folds to U+00FF, its lower case in Latin-1.
// - U+017F (long s) folds to 's', as Unicode's case folding does.
constexpr char32_t kFirstFolded = 0xC0;
constexpr char32_t kLastFolded = 0x17F;

constexpr char32_t foldTwoByte(char32_t cp) {
  if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) {
    return cp + 0x20;
  }
  if ((cp >= 0x100 && cp <= 0x12F) || (cp >= 0x132 && cp <= 0x137) || (cp >= 0x14A && cp <= 0x177)) {
    return cp % 2 == 0 ? cp + 1 : cp;
  }
  if ((cp >= 0x139 && cp <= 0x148) || (cp >= 0x179 && cp <= 0x17E)) {
    return cp % 2 == 1 ? cp + 1 : cp;
  }
  switch (cp) {
    case 0x130:
      return U'i';
    case 0x178:
      return 0xFF;
    case 0x17F:
      return U's';
    default:
      return cp;
  }
}

constexpr auto kFoldTable = [] {
  std::array<char16_t, kLastFolded - kFirstFolded + 1> table{};
  for (char32_t cp = kFirstFolded; cp <= kLastFolded; ++cp) {
    table[cp - kFirstFolded] = static_cast<char16_t>(foldTwoByte(cp));
  }
  return table;
}();

constexpr bool isContinuation(unsigned char byte) {
  return (byte & 0xC0U) == 0x80U;
}

constexpr unsigned char asciiLower(unsigned char byte) {
  return static_cast<unsigned char>(static_cast<unsigned>(byte - 'A') < 26U ? byte + ('a' - 'A') : byte);
}

constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
constexpr std::uint64_t bytesOf(unsigned char value) {
  return 0x0101010101010101ULL * value;
}

// Lower-cases eight ASCII bytes at once. With every byte below 0x80 the additions cannot carry
// into the next byte; a byte's top bit then says ">= 'A'" and "> 'Z'" respectively.
constexpr std::uint64_t asciiLowerWord(std::uint64_t word) {
  std::uint64_t const atLeastA = word + bytesOf(0x80 - 'A');
  std::uint64_t const aboveZ = word + bytesOf(0x7F - 'Z');
  std::uint64_t const upper = atLeastA & ~aboveZ & kHighBits;
  return word | (upper >> 2);  // 0x80 >> 2 is the 0x20 case bit
}

std::string foldCase(unsigned char const* in, std::size_t length) {
  std::string result;
  // Folding never lengthens the text, so this is the only allocation.
  result.resize(length);
  auto* const out = reinterpret_cast<unsigned char*>(result.data());
  std::size_t i = 0;
  std::size_t o = 0;
  while (i < length) {
    // Plain ASCII dominates row texts: eight bytes per step while no byte has its top bit set.
    if (length - i >= sizeof(std::uint64_t)) {
      std::uint64_t word = 0;
      std::memcpy(&word, in + i, sizeof word);
      if ((word & kHighBits) == 0) {
        word = asciiLowerWord(word);
        std::memcpy(out + o, &word, sizeof word);
        i += sizeof word;
        o += sizeof word;
        continue;
      }
    }
    unsigned char const lead = in[i];
    if (lead < 0x80U) {
      out[o++] = asciiLower(lead);
      ++i;
      continue;
    }
    // Only the leads 0xC3..0xC5 encode U+00C0..U+017F. A continuation byte never equals one of
    // them, so a pair found here is a real two-byte sequence whatever precedes it; anything else
    // (other scripts, stray continuations, truncated or overlong sequences, surrogates) is copied
    // byte by byte unchanged.
    if (lead >= 0xC3U && lead <= 0xC5U && i + 1 < length && isContinuation(in[i + 1])) {
      char32_t const cp = (char32_t{lead & 0x1FU} << 6) | (in[i + 1] & 0x3FU);
      char32_t const folded = kFoldTable[cp - kFirstFolded];
      if (folded < 0x80) {
        out[o++] = static_cast<unsigned char>(folded);
      } else {
        out[o++] = static_cast<unsigned char>(0xC0U | (folded >> 6));
        out[o++] = static_cast<unsigned char>(0x80U | (folded & 0x3FU));
      }
      i += 2;
      continue;
    }
    out[o++] = lead;
    ++i;
  }
  result.resize(o);
  return result;
}

}  // namespace

std::string stringUpdate(char const* text, std::size_t length, int mode) {
  // A null text has no bytes to read, whatever length comes with it.
  if (text == nullptr || length == 0) {
    return {};
  }
  if (mode == 0) {
    return foldCase(reinterpret_cast<unsigned char const*>(text), length);
  }
  return std::string(text, length);
}

}  // namespace str::details
