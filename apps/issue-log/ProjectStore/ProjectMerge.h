#pragma once

#include "ProjectFile/ProjectFile.h"
#include "QorIssueUi/Qor/Id/Guid.h"

#include <cstddef>
#include <unordered_set>

namespace qor::issuelog {

// A changed project file merged into what the store holds (the rules are in
// docs/project-store.md): the file's sections replace the stored ones; an issue or clash with a
// stored Guid keeps its stored read state, one the user removed stays removed, one no longer in
// the file leaves the log, and the rest are new.
class ProjectMerge {
 public:
  struct Result {
    // The file's issues known to the store first, then the new ones (the last `newIssues`), each
    // group in file order.
    ProjectFile file;
    std::size_t newIssues = 0;
  };

  [[nodiscard]] static Result merge(ProjectFile const& stored, std::unordered_set<Guid> const& removed,
                                    ProjectFile fresh);
};

}  // namespace qor::issuelog
