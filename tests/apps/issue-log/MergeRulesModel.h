#pragma once

#include "ProjectFile/ProjectFile.h"
#include "ProjectStore/ProjectChanges.h"

#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace qor::issuelog::test {

// The store's documented rules (docs/project-store.md, "What a merge does"), kept as plainly as
// they are written, for model tests of the stores: what one person's log holds, in order, and
// what they removed. Drives itself too: random exports of the checks over a pool of 10 issues and
// 6 clashes of one run, and random idle steps of the person's actions.
class MergeRulesModel {
 public:
  struct Entry {
    Guid guid;
    bool read;
  };

  // The log of a first import of `file`.
  explicit MergeRulesModel(ProjectFile const& file);

  // A new export of the checks: the file wins for what is in it, the log keeps the read states of
  // what it knew, what was removed stays removed; known issues first, then the new ones.
  void merge(ProjectFile const& file);
  // One idle step of the person's actions (read marks on issues and clashes either way,
  // removals and resolutions, hidden clashes, arrivals), applied here and answered as the
  // recorder hands them to a store. Arrivals are issues of `base` with Guids of their own.
  ProjectChanges randomStep(std::mt19937& random, ProjectFile const& base);

  // An export of the checks with a random part of the pool, each with a random read flag, the
  // issues in a random order; the sections are those of `base`.
  [[nodiscard]] static ProjectFile randomExport(std::mt19937& random, ProjectFile const& base);

  // The log as a person sees it: issues, then the run's clashes, "I<n>" or "C<n>" with "*" when
  // unread (n: the Guid's first and last four digits).
  [[nodiscard]] std::vector<std::string> lines() const;
  [[nodiscard]] static std::vector<std::string> shown(
      std::vector<ProjectFile::Issue> const& issues,
      std::optional<ProjectFile::CollisionDetection> const& clashes);
  [[nodiscard]] static Guid numbered(char const* prefix, int n);

 private:
  std::vector<Entry> m_issues;
  std::vector<Entry> m_clashes;
  std::set<Guid> m_removed;
  int m_arrivals = 0;
};

}  // namespace qor::issuelog::test
