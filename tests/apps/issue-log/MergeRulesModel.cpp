/*
 * Keeps a small in-memory model of an issue log, changes it with random steps and merges exported
 * project files into it. randomStep changes the model and returns the same changes as a
 * ProjectChanges, while randomExport builds a file for merge to take in. Both sides can then be
 * written as short text lines, the model through lines and actual issues and clashes through
 * shown, so that equal states give equal lists. Guids of removed issues and hidden clashes collect
 * in one set, which keeps later merges from bringing them back.
 */
#include "MergeRulesModel.h"

#include <algorithm>
#include <cstdio>

namespace qor::issuelog::test {

namespace {

// Keeps the first character and everything from position 32, so a dashed 36-character Guid
// starting with 6 and ending in 0007 becomes 60007.
std::string label(Guid const& guid) {
  std::string const text = guid.toString();
  return text.substr(0, 1) + text.substr(32);
}

// The empty result separates an entry that is not held from one that is held but unread.
std::optional<bool> readOf(std::vector<MergeRulesModel::Entry> const& entries, Guid const& guid) {
  for (MergeRulesModel::Entry const& entry : entries) {
    if (entry.guid == guid) {
      return entry.read;
    }
  }
  return std::nullopt;
}

}  // namespace

// The file must have collision detection with at least one run, and only the first run's clashes
// are taken.
MergeRulesModel::MergeRulesModel(ProjectFile const& file) {
  for (auto const& issue : file.issues) {
    m_issues.push_back({issue.guid, issue.read});
  }
  for (auto const& clash : file.collisionDetection->runs.front().clashes) {
    m_clashes.push_back({clash.guid, clash.read});
  }
}

// The file decides which entries remain, and the model decides the read state of those it already
// holds. With A and B held, a file listing C, B leaves B, C: A drops out, and known issues go
// ahead of new ones. Clashes simply follow file order.
void MergeRulesModel::merge(ProjectFile const& file) {
  std::vector<Entry> known;
  std::vector<Entry> fresh;
  for (auto const& issue : file.issues) {
    if (m_removed.contains(issue.guid)) {
      continue;
    }
    if (std::optional<bool> const read = readOf(m_issues, issue.guid)) {
      known.push_back({issue.guid, *read});
    } else {
      fresh.push_back({issue.guid, issue.read});
    }
  }
  known.insert(known.end(), fresh.begin(), fresh.end());
  m_issues = known;
  std::vector<Entry> clashes;
  for (auto const& clash : file.collisionDetection->runs.front().clashes) {
    if (!m_removed.contains(clash.guid)) {
      clashes.push_back({clash.guid, readOf(m_clashes, clash.guid).value_or(clash.read)});
    }
  }
  m_clashes = clashes;
}

ProjectChanges MergeRulesModel::randomStep(std::mt19937& random, ProjectFile const& base) {
  // Needs n above zero, since n - 1 would wrap around; the emptiness check below ensures this for
  // the model's own lists.
  auto const below = [&random](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
  };
  ProjectChanges changes;
  std::vector<Entry> arrived;  // in the log after the step's other changes, as a store applies them
  for (int action = 0; action < 3; ++action) {
    std::size_t const what = below(6);
    if ((what <= 1 && m_issues.empty()) || (what >= 3 && m_clashes.empty())) {
      continue;
    }
    if (what == 0) {  // a read mark on an issue, either way
      Entry& issue = m_issues[below(m_issues.size())];
      issue.read = !issue.read;
      changes.issueReadStates.emplace_back(issue.guid, issue.read);
    } else if (what == 1) {  // a removal or resolution
      std::size_t const at = below(m_issues.size());
      changes.removedIssues.push_back(m_issues[at].guid);
      m_removed.insert(m_issues[at].guid);
      m_issues.erase(m_issues.begin() + static_cast<std::ptrdiff_t>(at));
    } else if (what == 2) {  // an arrival
      ProjectFile::Issue issue = base.issues[below(base.issues.size())];
      issue.guid = numbered("66666666", ++m_arrivals);
      issue.read = false;
      changes.addedIssues.push_back(issue);
      arrived.push_back({issue.guid, false});
    } else if (what <= 4) {  // a read mark on a clash
      Entry& clash = m_clashes[below(m_clashes.size())];
      clash.read = !clash.read;
      changes.clashReadStates.emplace_back(clash.guid, clash.read);
    } else {  // a hidden clash
      std::size_t const at = below(m_clashes.size());
      changes.hiddenClashes.push_back(m_clashes[at].guid);
      m_removed.insert(m_clashes[at].guid);
      m_clashes.erase(m_clashes.begin() + static_cast<std::ptrdiff_t>(at));
    }
  }
  // Appended only now, so a later action of the same step cannot mark or remove an issue that has
  // just arrived.
  m_issues.insert(m_issues.end(), arrived.begin(), arrived.end());
  return changes;
}

ProjectFile MergeRulesModel::randomExport(std::mt19937& random, ProjectFile const& base) {
  ProjectFile file = base;
  file.issues.clear();
  auto const coin = [&random](int percent) {
    return std::uniform_int_distribution<int>(1, 100)(random) <= percent;
  };
  for (int n = 1; n <= 10; ++n) {
    if (coin(70)) {
      ProjectFile::Issue issue = base.issues[static_cast<std::size_t>(n) % base.issues.size()];
      // The same ten numbers recur in every export, so repeated merges meet known, new and removed
      // issues.
      issue.guid = numbered("44444444", n);
      issue.read = coin(30);
      file.issues.push_back(issue);
    }
  }
  std::shuffle(file.issues.begin(), file.issues.end(), random);
  ProjectFile::ClashRun& run = file.collisionDetection->runs.front();
  // Copied before the clear, which destroys the original.
  ProjectFile::Clash const pattern = run.clashes.front();
  run.clashes.clear();
  for (int n = 1; n <= 6; ++n) {
    if (coin(70)) {
      ProjectFile::Clash clash = pattern;
      clash.guid = numbered("55555555", n);
      clash.read = coin(40);
      run.clashes.push_back(clash);
    }
  }
  return file;
}

std::vector<std::string> MergeRulesModel::lines() const {
  std::vector<std::string> out;
  for (Entry const& entry : m_issues) {
    out.push_back("I" + label(entry.guid) + (entry.read ? "" : "*"));
  }
  for (Entry const& entry : m_clashes) {
    out.push_back("C" + label(entry.guid) + (entry.read ? "" : "*"));
  }
  return out;
}

std::vector<std::string> MergeRulesModel::shown(
    std::vector<ProjectFile::Issue> const& issues,
    std::optional<ProjectFile::CollisionDetection> const& clashes) {
  std::vector<std::string> lines;
  for (auto const& issue : issues) {
    lines.push_back("I" + label(issue.guid) + (issue.read ? "" : "*"));
  }
  if (clashes) {
    for (auto const& run : clashes->runs) {
      for (auto const& clash : run.clashes) {
        lines.push_back("C" + label(clash.guid) + (clash.read ? "" : "*"));
      }
    }
  }
  return lines;
}

// Expects an eight-character prefix and n from 0 to 9999, as a fifth digit would make the last
// group too long.
Guid MergeRulesModel::numbered(char const* prefix, int n) {
  char text[64];
  std::snprintf(text, sizeof text, "%s-0000-4000-8000-00000000%04d", prefix, n);
  return Guid::parse(text);
}

}  // namespace qor::issuelog::test
