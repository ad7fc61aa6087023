#pragma once

#include "ProjectFile/ProjectFile.h"
#include "QorIssueUi/Qor/Id/Guid.h"

#include <utility>
#include <vector>

namespace qor::issuelog {

// What other sessions on a shared project committed since the last look, to be applied to the
// issue store in this order: everything removed, then single removals, then additions (with the
// read state of this session's person), then the read marks this person made in other sessions;
// the clashes' changes go to the collision-detection tree.
struct RemoteChanges {
  bool removeAllIssues = false;
  std::vector<Guid> removedIssues;
  std::vector<ProjectFile::Issue> addedIssues;
  // Another session imported the project file again (a merge): what it changed is not among the
  // changes above; the project shows it when opened again.
  bool reimported = false;
  // Read marks of issues this session's person made elsewhere, in order (the last one counts).
  std::vector<std::pair<Guid, bool>> issueReadStates;
  // Clashes anyone hid, and this person's read marks of clashes made elsewhere (the last counts).
  std::vector<Guid> hiddenClashes;
  std::vector<std::pair<Guid, bool>> clashReadStates;

  [[nodiscard]] bool empty() const {
    return !removeAllIssues && removedIssues.empty() && addedIssues.empty() && !reimported &&
           issueReadStates.empty() && hiddenClashes.empty() && clashReadStates.empty();
  }
};

}  // namespace qor::issuelog
