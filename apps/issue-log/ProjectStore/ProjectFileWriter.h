#pragma once

#include "ProjectFile/ProjectFile.h"

#include <filesystem>

namespace qor::issuelog {

// Writes a project file in the documented format (docs/issue-file.md), read states included.
// Atomic: the text goes to a temporary file beside `path`, is flushed to disk, and replaces
// `path` by a rename, so that a reader sees the old file or the new one, never a part. Throws
// std::runtime_error with one line naming the file when it cannot be written (the old file
// stays then).
class ProjectFileWriter {
 public:
  static void write(ProjectFile const& file, std::filesystem::path const& path);
};

}  // namespace qor::issuelog
