#pragma once

#include "ProjectFile/ProjectFile.h"
#include "QorIssueUi/Qor/Id/Guid.h"

#include <utility>
#include <vector>

namespace qor::issuelog {

// What changed in the log since the last commit, as a store applies it in one transaction, in
// this order: everything removed (removeAllIssues), single removals, additions, read states,
// hidden clashes. Removed issues and hidden clashes are remembered by the store, so that a
// re-import does not bring them back.
struct ProjectChanges {
  bool removeAllIssues = false;
  std::vector<Guid> removedIssues;
  std::vector<ProjectFile::Issue> addedIssues;  // in store order, with their read flags
  std::vector<std::pair<Guid, bool>> issueReadStates;
  std::vector<std::pair<Guid, bool>> clashReadStates;
  std::vector<Guid> hiddenClashes;

  [[nodiscard]] bool empty() const {
    return !removeAllIssues && removedIssues.empty() && addedIssues.empty() && issueReadStates.empty() &&
           clashReadStates.empty() && hiddenClashes.empty();
  }
};

}  // namespace qor::issuelog
