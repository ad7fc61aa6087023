/*
 * Builds the message of a refused project file and prepares text from such a file for showing in
 * it. Both constructors compose what() from the file name, the place and the detail, and keep the
 * parts for the accessors. They take the detail as given, so a caller passes text from the file
 * through printable first.
 */
#include "ProjectFile/ProjectFileError.h"

#include <array>
#include <cstdint>
#include <utility>

namespace qor::issuelog {

namespace {

std::string composed(std::string const& fileName, std::string const& place, std::string const& detail) {
  std::string text = fileName;
  if (!place.empty()) {
    text += ": " + place;
  }
  return text + ": " + detail;
}

}  // namespace

std::string ProjectFileError::printable(std::string_view text, std::size_t maxCodePoints) {
  std::string out;
  std::size_t codePoints = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    if (codePoints == maxCodePoints) {
      out += "...";
      break;
    }
    auto const byte = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    std::uint32_t codePoint = 0;
    if (byte < 0x80) {
      length = 1;
      codePoint = byte;
    } else if ((byte & 0xE0U) == 0xC0U) {
      length = 2;
      codePoint = byte & 0x1FU;
    } else if ((byte & 0xF0U) == 0xE0U) {
      length = 3;
      codePoint = byte & 0x0FU;
    } else if ((byte & 0xF8U) == 0xF0U) {
      length = 4;
      codePoint = byte & 0x07U;
    }
    // A continuation byte, or a byte from 0xF8 on, leaves the length at 0 and is refused here, as
    // is a sequence cut off by the end of the text.
    bool valid = length != 0 && i + length <= text.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      auto const next = static_cast<unsigned char>(text[i + k]);
      valid = (next & 0xC0U) == 0x80U;
      codePoint = (codePoint << 6) | (next & 0x3FU);
    }
    // Refuses forms longer than needed: 0xC0 0xAF decodes to 0x2F, below the 0x80 that two bytes
    // must reach.
    static constexpr std::array<std::uint32_t, 5> kSmallest{0, 0, 0x80, 0x800, 0x10000};
    valid = valid && codePoint >= kSmallest[length] && codePoint <= 0x10FFFF &&
            (codePoint < 0xD800 || codePoint > 0xDFFF);
    bool const control = codePoint < 0x20 || (codePoint >= 0x7F && codePoint < 0xA0);
    if (!valid || control) {
      out += '?';
      // A broken sequence moves on by one byte only, so a good letter right after it is still
      // shown.
      i += valid ? length : 1;
    } else {
      out.append(text.substr(i, length));
      i += length;
    }
    ++codePoints;
  }
  return out;
}

// The base class is built before the members, so composed reads the texts before they are moved.
ProjectFileError::ProjectFileError(std::string fileName, std::string path, std::string const& detail)
    : std::runtime_error(composed(fileName, path, detail)),
      m_fileName(std::move(fileName)),
      m_place(std::move(path)),
      m_detail(detail) {}

ProjectFileError::ProjectFileError(std::string fileName, std::size_t line, std::size_t column,
                                   std::string const& detail)
    : std::runtime_error(
          composed(fileName, "line " + std::to_string(line) + ", column " + std::to_string(column), detail)),
      m_fileName(std::move(fileName)),
      m_place("line " + std::to_string(line) + ", column " + std::to_string(column)),
      m_detail(detail),
      m_line(line),
      m_column(column) {}

}  // namespace qor::issuelog
