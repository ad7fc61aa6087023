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

  [[nodiscard]] bool empty() const {
    return !removeAllIssues && removedIssues.empty() && addedIssues.empty();
  }
};

}  // namespace qor::issuelog
