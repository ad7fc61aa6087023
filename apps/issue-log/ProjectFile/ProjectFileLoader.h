#pragma once

#include "ProjectFile/IssueFeed.h"
#include "ProjectFile/ProjectFile.h"
#include "ProjectFile/ProjectFileError.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qor::issuelog {

struct ProjectFileLoadOptions {
  // For tests of running out of memory: the loader throws std::bad_alloc when it is about to keep
  // this many entries (1: the first), as the allocator would, and answers it as it answers a
  // real shortage.
  std::optional<std::size_t> runOutOfMemoryAtEntry;
  // How much of a file is read at a time (tests make it small, so that every kind of token
  // meets the end of a chunk somewhere).
  std::size_t chunkBytes = std::size_t{1} << 20;
  // When set, the issues read so far go to a reader on another thread while the rest of the file
  // is read (an import writing their rows); closed before the loader returns or throws.
  IssueFeed* issueFeed = nullptr;
};

// Reads a project file (format: docs/issue-file.md) as a stream: the text is read in chunks and
// only the entries are kept, so memory follows the project's contents, not the file's size.
// `fileName` is used in messages only. Any input, also bytes that are not text, either yields a
// complete, checked ProjectFile or throws ProjectFileError naming the place (running out of memory
// included); no other exception leaves these functions. A file with several faults is refused
// for the one met first when the sections are taken in the order models, system types, systems,
// actions, messages, objects, issues, active model, collision detection, whatever their order in
// the file; faults of the JSON text itself (syntax, nesting, a key given twice) come before all
// others.
[[nodiscard]] ProjectFile parseProjectFile(std::string_view text, std::string const& fileName,
                                           ProjectFileLoadOptions const& options = {});
// The same for the file at `path` (named in messages as given); a file that cannot be opened or
// read is refused with the system's reason.
[[nodiscard]] ProjectFile loadProjectFile(std::filesystem::path const& path,
                                          ProjectFileLoadOptions const& options = {});

}  // namespace qor::issuelog
