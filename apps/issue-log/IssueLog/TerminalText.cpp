/*
 * Makes text printable by walking it one UTF-8 sequence at a time: sequenceLength() validates,
 * codePoint() decodes, and escaped() copies the sequence or writes an escape for it. quoted() and
 * path() first shorten the raw text at a code point boundary and then escape what is left, so a
 * cut splits neither a sequence nor an escape.
 */
#include "IssueLog/TerminalText.h"

#include <cstdint>
#include <vector>

namespace qor::issuelog {

namespace {

// The length of the valid UTF-8 sequence at `at`, or 0 when the byte there starts none.
std::size_t sequenceLength(std::string_view text, std::size_t at) {
  auto const byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  std::uint8_t const lead = byte(at);
  if (lead < 0x80) {
    return 1;
  }
  std::size_t length = 0;
  std::uint32_t minimum = 0;
  std::uint32_t value = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    minimum = 0x80;
    value = lead & 0x1FU;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    minimum = 0x800;
    value = lead & 0x0FU;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    minimum = 0x10000;
    value = lead & 0x07U;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is invalid; without this check the loop below would
  // read past the end.
  if (at + length > text.size()) {
    return 0;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) {
      return 0;
    }
    value = (value << 6U) | (byte(at + i) & 0x3FU);
  }
  // Overlong forms, surrogates and values past Unicode are not text either.
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    // For example 0xC0 0xAF gives 0x2F, below the minimum of 0x80 for two bytes.
    return 0;
  }
  return length;
}

// The code point of a valid sequence.
std::uint32_t codePoint(std::string_view sequence) {
  auto const lead = static_cast<std::uint8_t>(sequence[0]);
  if (sequence.size() == 1) {
    return lead;
  }
  // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07 for
  // four.
  std::uint32_t value = lead & (0xFFU >> (sequence.size() + 1));
  for (std::size_t i = 1; i < sequence.size(); ++i) {
    value = (value << 6U) | (static_cast<std::uint8_t>(sequence[i]) & 0x3FU);
  }
  return value;
}

// "\x1B" for a byte, "\u009B" for a code point.
std::string hexEscape(std::uint32_t value, bool codePoint) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out = codePoint ? "\\u" : "\\x";
  // Four digits are enough for a code point here, since only 0x80 to 0x9F are written that way.
  for (int shift = codePoint ? 12 : 4; shift >= 0; shift -= 4) {
    out += kDigits[(value >> static_cast<unsigned>(shift)) & 0xFU];
  }
  return out;
}

// The code points of `text` as byte offsets (each start), with invalid bytes as one each.
std::vector<std::size_t> codePointStarts(std::string_view text) {
  std::vector<std::size_t> starts;
  for (std::size_t at = 0; at < text.size();) {
    starts.push_back(at);
    std::size_t const length = sequenceLength(text, at);
    // An invalid byte still advances by one, so the loop ends and the byte counts towards the
    // length limits.
    at += length == 0 ? 1 : length;
  }
  return starts;
}

}  // namespace

std::string TerminalText::escaped(std::string_view text, bool keepNewlines) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    std::size_t const length = sequenceLength(text, at);
    if (length == 0) {
      out += hexEscape(static_cast<std::uint8_t>(text[at]), false);
      ++at;
      continue;
    }
    std::string_view const sequence = text.substr(at, length);
    std::uint32_t const value = codePoint(sequence);
    at += length;
    if (value == '\n' && keepNewlines) {
      out += '\n';
    } else if (value < 0x20 || value == 0x7F) {
      out += hexEscape(value, false);
    } else if (value >= 0x80 && value <= 0x9F) {
      out += hexEscape(value, true);
    } else {
      out.append(sequence);
    }
  }
  return out;
}

std::string TerminalText::quoted(std::string_view text) {
  std::vector<std::size_t> const starts = codePointStarts(text);
  if (starts.size() <= kQuotedCodePoints) {
    return "\"" + escaped(text) + "\"";
  }
  // The entry at index kQuotedCodePoints is where the first dropped code point starts, so exactly
  // that many are kept.
  return "\"" + escaped(text.substr(0, starts[kQuotedCodePoints])) + "...\" (" + std::to_string(text.size()) +
         " bytes)";
}

std::string TerminalText::path(std::string_view path, std::size_t maxCodePoints) {
  std::vector<std::size_t> const starts = codePointStarts(path);
  if (starts.size() <= maxCodePoints) {
    return escaped(path);
  }
  // With 200 code points and a limit of 160 the text from starts[40] on is kept; the dots come on
  // top of the limit.
  return "..." + escaped(path.substr(starts[starts.size() - maxCodePoints]));
}

}  // namespace qor::issuelog
