/*
 * Works out a file's path from the environment and a hash of the key; it creates neither the file
 * nor its folders.
 */
#include "ProjectStore/LocalStateFile.h"

#include <cstdint>
#include <cstdlib>

namespace qor::issuelog {

namespace {

// FNV-1a: stable across builds and machines, which std::hash is not.
std::uint64_t fnv1a(std::string_view text) {
  std::uint64_t hash = 1469598103934665603ULL;
  for (char const c : text) {
    // Without the cast, bytes from 0x80 up would sign-extend where char is signed, and the name
    // would differ between platforms.
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ULL;
  }
  return hash;
}

}  // namespace

std::filesystem::path LocalStateFile::path(std::string_view key, std::string_view prefix,
                                           std::string_view extension) {
  std::filesystem::path folder;
  // A variable that is set but empty counts as unset.
  if (char const* const state = std::getenv("XDG_STATE_HOME"); state != nullptr && *state != '\0') {
    folder = state;
  } else if (char const* const home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    folder = std::filesystem::path(home) / ".local" / "state";
  } else {
    folder = std::filesystem::temp_directory_path();
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::uint64_t hash = fnv1a(key);
  std::string name(prefix);
  for (int i = 0; i < 16; ++i) {
    // Top four bits first, so leading zeros stay and the hash always fills 16 digits: 0x0A… starts
    // "0a".
    name += kHex[(hash >> 60U) & 15U];
    hash <<= 4U;
  }
  name += extension;
  return folder / "qor-issue-log" / name;
}

}  // namespace qor::issuelog
