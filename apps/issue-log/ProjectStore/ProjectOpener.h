#pragma once

#include "ProjectFile/ProjectFile.h"
#include "ProjectStore/ProjectStore.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qor::issuelog {

// Opens a project for the log: a JSON project file through its store of record beside it
// (`<file>.qorlog`, imported at the first open and merged when the file changed), or a store
// file given directly. See docs/project-store.md.
class ProjectOpener {
 public:
  struct Opened {
    // What the panel shows at the start.
    ProjectFile file;
    // Issues a changed project file brought since the last open: already stored, they arrive in
    // the panel after it is built, so that they count as new.
    std::vector<ProjectFile::Issue> newIssues;
    std::shared_ptr<ProjectStore> store;
    // Set when changes will not be kept (a folder that cannot be written): why, in one line.
    std::optional<std::string> notKept;
  };

  static constexpr char const* kStoreExtension = ".qorlog";

  // Throws ProjectFileError for a project file that cannot be used and ProjectStoreError for a
  // store that cannot be used; neither is written then. Without `keepChanges` the project file
  // is read into a store in memory and nothing is written anywhere.
  [[nodiscard]] static Opened open(std::filesystem::path const& path, bool keepChanges = true);
  // Where the store of a project file lives.
  [[nodiscard]] static std::filesystem::path storePathOf(std::filesystem::path const& projectFile);
};

}  // namespace qor::issuelog
