// The project store's merge and the person's changes against a small model of the documented
// rules (docs/project-store.md, "What a merge does"): random sequences of the checks' re-exports,
// read marks on issues and clashes, removals, resolutions, hidden clashes, arrivals and reopens,
// the log compared with the model after every step.

#include "ProjectFile/ProjectFileLoader.h"
#include "ProjectStore/ProjectFileWriter.h"
#include "ProjectStore/ProjectMerge.h"
#include "ProjectStore/ProjectOpener.h"
#include "SmallProject.h"
#include "TestFolder.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace qor::issuelog {
namespace {

using test::SmallProject;
using ::testing::ElementsAre;

// The log as a person sees it: issues, then each run's clashes, "I<n>" or "C<n>" with "*" when
// unread (n: the Guid's first and last four digits).
std::string label(Guid const& guid) {
  std::string const text = guid.toString();
  return text.substr(0, 1) + text.substr(32);
}

std::vector<std::string> shown(std::vector<ProjectFile::Issue> const& issues,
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

std::vector<std::string> shown(ProjectOpener::Opened const& opened) {
  std::vector<ProjectFile::Issue> issues = opened.file.issues;
  issues.insert(issues.end(), opened.newIssues.begin(), opened.newIssues.end());
  return shown(issues, opened.file.collisionDetection);
}

Guid numbered(char const* prefix, int n) {
  char text[40];
  std::snprintf(text, sizeof text, "%s-0000-4000-8000-00000000%04d", prefix, n);
  return Guid::parse(text);
}

// The rules, kept as plainly as they are written: what the log holds (in order) and what the
// person removed.
struct Model {
  struct Entry {
    Guid guid;
    bool read;
  };
  std::vector<Entry> issues;
  std::vector<Entry> clashes;  // one run
  std::set<Guid> removed;

  static std::optional<bool> readOf(std::vector<Entry> const& entries, Guid const& guid) {
    for (Entry const& entry : entries) {
      if (entry.guid == guid) {
        return entry.read;
      }
    }
    return std::nullopt;
  }

  // A new export of the checks: the file wins for what is in it, the log keeps the read states of
  // what it knew, what was removed stays removed; known issues first, then the new ones.
  void merge(ProjectFile const& file) {
    std::vector<Entry> known;
    std::vector<Entry> fresh;
    for (auto const& issue : file.issues) {
      if (removed.contains(issue.guid)) {
        continue;
      }
      if (std::optional<bool> const read = readOf(issues, issue.guid)) {
        known.push_back({issue.guid, *read});
      } else {
        fresh.push_back({issue.guid, issue.read});
      }
    }
    known.insert(known.end(), fresh.begin(), fresh.end());
    issues = known;
    std::vector<Entry> runClashes;
    for (auto const& clash : file.collisionDetection->runs.front().clashes) {
      if (removed.contains(clash.guid)) {
        continue;
      }
      std::optional<bool> const read = readOf(clashes, clash.guid);
      runClashes.push_back({clash.guid, read.value_or(clash.read)});
    }
    clashes = runClashes;
  }

  [[nodiscard]] std::vector<std::string> lines() const {
    std::vector<std::string> out;
    for (Entry const& entry : issues) {
      out.push_back("I" + label(entry.guid) + (entry.read ? "" : "*"));
    }
    for (Entry const& entry : clashes) {
      out.push_back("C" + label(entry.guid) + (entry.read ? "" : "*"));
    }
    return out;
  }
};

class ProjectMergeModelTest : public ::testing::Test {
 protected:
  ProjectMergeModelTest() : m_base(parseProjectFile(SmallProject::json(), "small.json")) {}

  [[nodiscard]] std::filesystem::path project() const { return m_folder / "model.json"; }

  // An export of the checks with a random part of the pool of 10 issues and 6 clashes, each with
  // a random read flag, in a random order.
  ProjectFile randomExport(std::mt19937& random) {
    ProjectFile file = m_base;
    file.issues.clear();
    auto const coin = [&random](int percent) {
      return std::uniform_int_distribution<int>(1, 100)(random) <= percent;
    };
    for (int n = 1; n <= 10; ++n) {
      if (coin(70)) {
        ProjectFile::Issue issue = m_base.issues[static_cast<std::size_t>(n % 4)];
        issue.guid = numbered("44444444", n);
        issue.read = coin(30);
        file.issues.push_back(issue);
      }
    }
    std::shuffle(file.issues.begin(), file.issues.end(), random);
    ProjectFile::ClashRun& run = file.collisionDetection->runs.front();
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

  // The file written again by the checks: the same second on the clock as every export before
  // it, another nanosecond (a file rewritten that quickly, at the same size, is a new export).
  void writeExport(ProjectFile const& file) {
    ProjectFileWriter::write(file, project());
    ++m_exports;
    timespec const times[2] = {{1'700'000'000, 0}, {1'700'000'000, m_exports * 1000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, project().c_str(), times, 0), 0);
  }

  ProjectFile m_base;
  test::TestFolder m_folder{"qor-merge-model"};
  long m_exports = 0;
};

TEST_F(ProjectMergeModelTest, RandomSessionsFollowTheMergeRules) {
  for (std::uint32_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    for (char const* name :
         {"model.json", "model.json.qorlog", "model.json.qorlog-wal", "model.json.qorlog-shm"}) {
      std::filesystem::remove(m_folder / name);
    }
    std::mt19937 random(seed);
    auto const below = [&random](std::size_t n) {
      return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    Model model;
    ProjectFile first = randomExport(random);
    writeExport(first);
    for (auto const& issue : first.issues) {
      model.issues.push_back({issue.guid, issue.read});
    }
    for (auto const& clash : first.collisionDetection->runs.front().clashes) {
      model.clashes.push_back({clash.guid, clash.read});
    }
    ASSERT_EQ(shown(ProjectOpener::open(project())), model.lines()) << "the import";
    int arrivals = 0;
    for (int step = 0; step < 30; ++step) {
      std::string done;
      std::size_t const kind = below(3);
      if (kind == 0) {
        ProjectFile const next = randomExport(random);
        writeExport(next);
        model.merge(next);
        done = "re-export";
      }
      ProjectOpener::Opened opened = ProjectOpener::open(project());
      ASSERT_EQ(shown(opened), model.lines())
          << "step " << step << " after " << (done.empty() ? "a reopen" : done);
      if (kind != 2) {
        continue;
      }
      // The person's actions of one idle step.
      ProjectChanges changes;
      std::vector<Model::Entry> arrived;  // in the log after this step's other changes
      for (int action = 0; action < 3; ++action) {
        std::size_t const what = below(6);
        if ((what <= 1 && model.issues.empty()) || (what >= 3 && what <= 4 && model.clashes.empty())) {
          continue;
        }
        if (what == 0) {  // a read mark on an issue, either way
          Model::Entry& issue = model.issues[below(model.issues.size())];
          issue.read = !issue.read;
          changes.issueReadStates.emplace_back(issue.guid, issue.read);
        } else if (what == 1) {  // a removal or resolution
          std::size_t const at = below(model.issues.size());
          changes.removedIssues.push_back(model.issues[at].guid);
          model.removed.insert(model.issues[at].guid);
          model.issues.erase(model.issues.begin() + static_cast<std::ptrdiff_t>(at));
        } else if (what == 2) {  // an arrival
          ProjectFile::Issue issue = m_base.issues[below(4)];
          issue.guid = numbered("66666666", ++arrivals);
          issue.read = false;
          changes.addedIssues.push_back(issue);
          arrived.push_back({issue.guid, false});
        } else if (what == 3) {  // a read mark on a clash
          Model::Entry& clash = model.clashes[below(model.clashes.size())];
          clash.read = !clash.read;
          changes.clashReadStates.emplace_back(clash.guid, clash.read);
        } else if (what == 4) {  // a hidden clash
          std::size_t const at = below(model.clashes.size());
          changes.hiddenClashes.push_back(model.clashes[at].guid);
          model.removed.insert(model.clashes[at].guid);
          model.clashes.erase(model.clashes.begin() + static_cast<std::ptrdiff_t>(at));
        }
      }
      model.issues.insert(model.issues.end(), arrived.begin(), arrived.end());
      opened.store->commit(changes);
      ProjectFile const stored = opened.store->load();
      ASSERT_EQ(shown(stored.issues, stored.collisionDetection), model.lines()) << "step " << step;
    }
  }
}

// A file the checks wrote again within the same second, at the same size, is a new export: the
// stamp compares nanoseconds.
TEST_F(ProjectMergeModelTest, AFileRewrittenInTheSameSecondAtTheSameSizeIsMerged) {
  ProjectFile file = m_base;
  writeExport(file);
  ASSERT_THAT(shown(ProjectOpener::open(project())),
              ElementsAre("I20001*", "I20002", "I20003*", "I20004*", "C30063*", "C30064", "C30065"));
  std::uintmax_t const size = std::filesystem::file_size(project());
  file.issues[2].guid = numbered("44444444", 3);  // as long as the Guid it replaces
  writeExport(file);
  ASSERT_EQ(std::filesystem::file_size(project()), size);
  EXPECT_THAT(shown(ProjectOpener::open(project())),
              ElementsAre("I20001*", "I20002", "I20004*", "I40003*", "C30063*", "C30064", "C30065"));
}

// The merge itself, on the small project: the file's read flags count only for what the log did
// not know, and what the person hid stays hidden.
TEST(ProjectMergeTest, ThePersonsClashReadMarksAndHiddenClashesOutliveAReexport) {
  ProjectFile const file = parseProjectFile(SmallProject::json(), "small.json");
  ProjectFile stored = file;
  auto& clashes = stored.collisionDetection->runs.front().clashes;
  clashes[0].read = true;   // C63: unread in the file, read by the person
  clashes[1].read = false;  // C64: read in the file, marked unread again
  stored.issues[0].read = true;
  std::unordered_set<Guid> const removed{clashes[2].guid};  // C65 hidden
  ProjectMerge::Result const merged = ProjectMerge::merge(stored, removed, file);
  EXPECT_THAT(shown(merged.file.issues, merged.file.collisionDetection),
              ElementsAre("I20001", "I20002", "I20003*", "I20004*", "C30063", "C30064*"));
  EXPECT_EQ(merged.newIssues, 0U);
}

}  // namespace
}  // namespace qor::issuelog
