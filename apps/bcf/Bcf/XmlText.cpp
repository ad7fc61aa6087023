/*
 * Makes text fit for XML in one pass over its bytes. sanitized asks decodeAt for the sequence at
 * the current position, then copies it, drops it or puts a replacement character in its place, and
 * moves on by the length decodeAt gave. hasNonBlank looks at bytes without decoding or cleaning,
 * so a forbidden control character counts as content there; callers that care clean first.
 */
#include "QorIssueUi/Bcf/XmlText.h"

#include <cstddef>
#include <cstdint>

namespace qor::bcf {

namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

bool isContinuation(unsigned char byte) {
  return (byte & 0xC0U) == 0x80U;
}

// XML 1.0 Char production.
bool isXmlChar(std::uint32_t codePoint) {
  if (codePoint < 0x20U) {
    return codePoint == 0x09U || codePoint == 0x0AU || codePoint == 0x0DU;
  }
  if (codePoint <= 0xD7FFU) {
    return true;
  }
  // The gap below U+E000 holds the surrogates, which decodeAt already rejects. U+FFFE and U+FFFF
  // fail both this range and the last one.
  if (codePoint >= 0xE000U && codePoint <= 0xFFFDU) {
    return true;
  }
  return codePoint >= 0x10000U && codePoint <= 0x10FFFFU;
}

// Length of the well-formed UTF-8 sequence at `position` and its code point, or the number of
// bytes that form the maximal invalid prefix there (at least one) with `valid` false.
struct Decoded {
  std::size_t length = 1;
  std::uint32_t codePoint = 0;
  bool valid = false;
};

// `position` must be inside `text`. Each valid continuation byte adds six bits: E2 82 AC starts as
// 0x02, becomes 0x82, then 0x20AC.
Decoded decodeAt(std::string_view text, std::size_t position) {
  auto const lead = static_cast<unsigned char>(text[position]);
  if (lead < 0x80U) {
    return {1, lead, true};
  }
  std::size_t length = 0;
  std::uint32_t codePoint = 0;
  // The second byte's range rules out overlong forms, surrogates and values above U+10FFFF.
  unsigned char secondLow = 0x80U;
  unsigned char secondHigh = 0xBFU;
  if (lead >= 0xC2U && lead <= 0xDFU) {
    length = 2;
    codePoint = lead & 0x1FU;
  } else if (lead >= 0xE0U && lead <= 0xEFU) {
    length = 3;
    codePoint = lead & 0x0FU;
    if (lead == 0xE0U) {
      secondLow = 0xA0U;
    } else if (lead == 0xEDU) {
      secondHigh = 0x9FU;
    }
  } else if (lead >= 0xF0U && lead <= 0xF4U) {
    length = 4;
    codePoint = lead & 0x07U;
    if (lead == 0xF0U) {
      secondLow = 0x90U;
    } else if (lead == 0xF4U) {
      secondHigh = 0x8FU;
    }
  } else {
    // 80 to C1 and F5 to FF cannot start a sequence; the default result skips one byte.
    return {};
  }
  for (std::size_t index = 1; index < length; ++index) {
    if (position + index >= text.size()) {
      return {index, 0, false};
    }
    auto const byte = static_cast<unsigned char>(text[position + index]);
    bool const inRange = index == 1 ? (byte >= secondLow && byte <= secondHigh) : isContinuation(byte);
    if (!inRange) {
      // The offending byte is not counted, so it is decoded afresh: E2 82 41 gives one replacement
      // character and then "A", while ED A0 80 gives three.
      return {index, 0, false};
    }
    codePoint = (codePoint << 6U) | (byte & 0x3FU);
  }
  return {length, codePoint, true};
}

}  // namespace

std::string XmlText::sanitized(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  std::size_t position = 0;
  while (position < text.size()) {
    Decoded const decoded = decodeAt(text, position);
    if (!decoded.valid) {
      result += kReplacementCharacter;
    } else if (isXmlChar(decoded.codePoint)) {
      result.append(text.substr(position, decoded.length));
    }
    // The length is at least one even for invalid input, so the loop always advances.
    position += decoded.length;
  }
  return result;
}

bool XmlText::hasNonBlank(std::string_view text) {
  return text.find_first_not_of(" \t\n\r") != std::string_view::npos;
}

}  // namespace qor::bcf
