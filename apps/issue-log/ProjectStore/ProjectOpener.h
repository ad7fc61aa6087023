#pragma once

#include "ProjectFile/ProjectFile.h"
#include "ProjectStore/IssueSource.h"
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
    // With Issues::WithPanel, when the store is read as it is: the file's issues, read from the
    // store in batches while the panel makes their records (the file has none then). It throws
    // ProjectStoreError for a store found damaged on the way. Its expected() count is the store's
    // last row id.
    IssueSource moreIssues;
    // Set when changes will not be kept (a folder that cannot be written): why, in one line.
    std::optional<std::string> notKept;
  };

  static constexpr char const* kStoreExtension = ".qorlog";

  // Where a later open's issues go: into the file, or (for a caller that builds the panel at
  // once) to the panel through Opened::moreIssues, so that reading the store overlaps making
  // the records.
  enum class Issues { InFile, WithPanel };

  // Throws ProjectFileError for a project file that cannot be used and ProjectStoreError for a
  // store that cannot be used; neither is written then. Without `keepChanges` the project file
  // is read into a store in memory and nothing is written anywhere.
  [[nodiscard]] static Opened open(std::filesystem::path const& path, bool keepChanges = true,
                                   Issues issues = Issues::InFile);
  // Where the store of a project file lives.
  [[nodiscard]] static std::filesystem::path storePathOf(std::filesystem::path const& projectFile);
};

}  // namespace qor::issuelog
