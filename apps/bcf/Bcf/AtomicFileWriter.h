#pragma once

#include <filesystem>
#include <string_view>

namespace qor::bcf {

// Puts a file in place whole or not at all: the bytes go to a file without a name in the target's
// folder (or, where the file system has none, a hidden temporary name there), are flushed to the
// disk, and only the complete file is given the target's name (beside it and renamed over it when
// a file of that name is replaced). A reader sees either the old file (or none) or the complete
// new one.
class AtomicFileWriter {
 public:
  // Writes `bytes` as `target` (a file already of that name is replaced). On failure (a full disk,
  // a file-size limit: EFBIG needs SIGXFSZ ignored, a folder that cannot be written) throws
  // std::runtime_error saying what failed, for the target and why; the target is as it was and
  // nothing else is left behind (the message says so if a temporary file could not be removed,
  // without naming it). Two writers replacing one target at once make the second fail.
  static void write(std::filesystem::path const& target, std::string_view bytes);

  // The temporary name `write` uses for `target` while replacing it, or throughout where there
  // are no unnamed files (hidden, in the same folder, so that the rename stays within one file
  // system).
  [[nodiscard]] static std::filesystem::path temporaryFor(std::filesystem::path const& target);
};

}  // namespace qor::bcf
