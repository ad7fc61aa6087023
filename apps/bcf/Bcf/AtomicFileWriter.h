#pragma once

#include <filesystem>
#include <string_view>

namespace qor::bcf {

// Puts a file in place whole or not at all: the bytes go to a temporary name in the target's folder,
// are flushed to the disk, and the file is renamed to the target. A reader sees either no file or
// the complete one.
class AtomicFileWriter {
 public:
  // Writes `bytes` as `target` (a file already of that name is replaced). On failure throws
  // std::runtime_error saying what failed, for which path and why, after removing the temporary
  // file: nothing is left behind. Callers name targets uniquely; two writers of one target at once
  // make the second fail to create the temporary file.
  static void write(std::filesystem::path const& target, std::string_view bytes);

  // The temporary name `write` uses for `target` (hidden, in the same folder, so that the rename
  // stays within one file system).
  [[nodiscard]] static std::filesystem::path temporaryFor(std::filesystem::path const& target);
};

}  // namespace qor::bcf
