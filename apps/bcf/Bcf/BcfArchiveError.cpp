/*
 * Turns an archive's name, an entry's name and a reason into one error line.
 */
#include "QorIssueUi/Bcf/BcfArchiveError.h"

#include <cstddef>
#include <utility>

namespace qor::bcf {

namespace {

// An entry's name is the archive's, not ours: shown without control characters and cut short.
std::string shown(std::string const& name) {
  constexpr std::size_t kLongest = 120;
  std::string result;
  for (char const character : name) {
    // Checked before appending: 120 bytes stay whole, a 121st becomes the dots, so at most 123
    // bytes result.
    if (result.size() >= kLongest) {
      result += "...";
      break;
    }
    auto const byte = static_cast<unsigned char>(character);
    result += byte < 0x20U || byte == 0x7FU ? '?' : character;
  }
  return result;
}

std::string line(std::string const& archive, std::string const& entry, std::string const& why) {
  return entry.empty() ? archive + ": " + why : archive + ": " + shown(entry) + ": " + why;
}

}  // namespace

// The base is initialised before the members, so the line is built from both strings before they
// are moved from.
BcfArchiveError::BcfArchiveError(std::string archive, std::string entry, std::string const& why)
    : std::runtime_error(line(archive, entry, why)),
      m_archive(std::move(archive)),
      m_entry(std::move(entry)) {}

}  // namespace qor::bcf
