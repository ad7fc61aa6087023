#pragma once

#include "ProjectFile/ProjectFile.h"
#include "Qor/Id/Guid.h"

#include <vector>

namespace qor::issuelog {

// What other sessions on a shared project committed since the last look, to be applied to the
// issue store in this order: everything removed, then single removals, then additions (with the
// read state of this session's person).
struct RemoteChanges {
  bool removeAllIssues = false;
  std::vector<Guid> removedIssues;
  std::vector<ProjectFile::Issue> addedIssues;
  // Another session imported the project file again (a merge): what it changed is not among the
  // changes above; the project shows it when opened again.
  bool reimported = false;

  [[nodiscard]] bool empty() const {
    return !removeAllIssues && removedIssues.empty() && addedIssues.empty() && !reimported;
  }
};

}  // namespace qor::issuelog
