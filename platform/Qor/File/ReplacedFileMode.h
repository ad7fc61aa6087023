#pragma once

#include <filesystem>

namespace qor::file {

// What a file written whole beside another and renamed over it keeps of the one it replaces: its
// permission bits and, as far as this process may give them, its owner and group. Without this
// the new file gets the creator's defaults (0666 less the umask), and a file the person had made
// private (0600) would become readable by everybody once replaced.
class ReplacedFileMode {
 public:
  // Gives the open file `descriptor` the mode and owner of `target` when `target` is a regular
  // file (a missing target, or anything else, leaves the new file as it was made). Where the
  // owner or group cannot be kept (a file of someone else's in a folder this person may write),
  // the permissions for the group (or the group and others) are not granted: the new file is
  // never readable by more people than the old one. Answers false with errno set when the mode
  // could not be set.
  static bool keep(int descriptor, std::filesystem::path const& target);
};

}  // namespace qor::file
