#pragma once

#include "ProjectFile/ProjectFile.h"
#include "ProjectFile/ProjectFileError.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace qor::issuelog {

// Reads a project file (format: docs/issue-file.md). `fileName` is used in messages only.
// Any input, also bytes that are not text, either yields a complete, checked ProjectFile or
// throws ProjectFileError naming the place; no other exception leaves these functions.
[[nodiscard]] ProjectFile parseProjectFile(std::string_view text, std::string const& fileName);
// The same for the file at `path` (named in messages as given); a file that cannot be read is
// a ProjectFileError too.
[[nodiscard]] ProjectFile loadProjectFile(std::filesystem::path const& path);

}  // namespace qor::issuelog
