/*
 * Carries the user's read marks and removals over to a freshly read project. The stored project
 * serves only as a lookup of read states by Guid; everything else in the result comes from
 * `fresh`, which is taken by value, refilled and moved out.
 */
#include "ProjectStore/ProjectMerge.h"

#include <unordered_map>
#include <utility>

namespace qor::issuelog {

ProjectMerge::Result ProjectMerge::merge(ProjectFile const& stored, std::unordered_set<Guid> const& removed,
                                         ProjectFile fresh) {
  // Issues and clashes share this map. emplace() keeps the first entry, so for a repeated Guid the
  // earlier one counts.
  std::unordered_map<Guid, bool> readStates;
  readStates.reserve(stored.issues.size());
  for (auto const& issue : stored.issues) {
    readStates.emplace(issue.guid, issue.read);
  }
  if (stored.collisionDetection) {
    for (auto const& run : stored.collisionDetection->runs) {
      for (auto const& clash : run.clashes) {
        readStates.emplace(clash.guid, clash.read);
      }
    }
  }

  Result result;
  std::vector<ProjectFile::Issue> issues = std::move(fresh.issues);
  std::vector<ProjectFile::Issue> newIssues;
  fresh.issues.clear();
  fresh.issues.reserve(issues.size());
  // For example, fresh issues A, B, C with A removed and only C stored come out as C, B with
  // newIssues 1.
  for (auto& issue : issues) {
    if (removed.contains(issue.guid)) {
      continue;
    }
    auto const known = readStates.find(issue.guid);
    if (known != readStates.end()) {
      issue.read = known->second;
      fresh.issues.push_back(std::move(issue));
    } else {
      newIssues.push_back(std::move(issue));
    }
  }
  result.newIssues = newIssues.size();
  for (auto& issue : newIssues) {
    fresh.issues.push_back(std::move(issue));
  }
  if (fresh.collisionDetection) {
    for (auto& run : fresh.collisionDetection->runs) {
      // Clashes are filtered in place and keep their order; new ones are not counted.
      std::erase_if(run.clashes,
                    [&removed](ProjectFile::Clash const& clash) { return removed.contains(clash.guid); });
      for (auto& clash : run.clashes) {
        auto const known = readStates.find(clash.guid);
        if (known != readStates.end()) {
          clash.read = known->second;
        }
      }
    }
  }
  result.file = std::move(fresh);
  return result;
}

}  // namespace qor::issuelog
