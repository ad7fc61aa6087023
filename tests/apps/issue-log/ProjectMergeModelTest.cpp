// The project store's merge and the person's changes against a small model of the documented
// rules (docs/project-store.md, "What a merge does"): random sequences of the checks' re-exports,
// read marks on issues and clashes, removals, resolutions, hidden clashes, arrivals and reopens,
// the log compared with the model after every step.

#include "MergeRulesModel.h"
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

#include <random>
#include <string>
#include <vector>

namespace qor::issuelog {
namespace {

using test::SmallProject;
using ::testing::ElementsAre;

using Model = test::MergeRulesModel;

std::vector<std::string> shown(std::vector<ProjectFile::Issue> const& issues,
                               std::optional<ProjectFile::CollisionDetection> const& clashes) {
  return Model::shown(issues, clashes);
}

std::vector<std::string> shown(ProjectOpener::Opened const& opened) {
  std::vector<ProjectFile::Issue> issues = opened.file.issues;
  issues.insert(issues.end(), opened.newIssues.begin(), opened.newIssues.end());
  return shown(issues, opened.file.collisionDetection);
}

class ProjectMergeModelTest : public ::testing::Test {
 protected:
  ProjectMergeModelTest() : m_base(parseProjectFile(SmallProject::json(), "small.json")) {}

  [[nodiscard]] std::filesystem::path project() const { return m_folder / "model.json"; }

  ProjectFile randomExport(std::mt19937& random) const { return Model::randomExport(random, m_base); }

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
    ProjectFile const first = randomExport(random);
    writeExport(first);
    Model model(first);
    ASSERT_EQ(shown(ProjectOpener::open(project())), model.lines()) << "the import";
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
      if (kind == 2) {
        opened.store->commit(model.randomStep(random, m_base));
        ProjectFile const stored = opened.store->load();
        ASSERT_EQ(shown(stored.issues, stored.collisionDetection), model.lines()) << "step " << step;
      }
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
  file.issues[2].guid = Model::numbered("44444444", 3);  // as long as the Guid it replaces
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
