/*
 * Checks how ProjectIssues turns a project's issues into IssueInstance records that share Category
 * objects. Each test generates a project, takes the issues out of it, wraps the rest in a shared
 * ProjectIndex and then makes records from the issues by more than one route. One test holds take
 * against instanceOf called issue by issue, the other holds take under several fillings of
 * categoryNumber against take on the issues as loaded. Records are compared by value, as the text
 * describe gives, while the sharing of categories is compared by pointer.
 */
#include "Generator/ProjectGenerator.h"
#include "IssueLog/ProjectIssues.h"
#include "ProjectFile/ProjectFileLoader.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace qor::issuelog {
namespace {

using log::issue::Category;
using log::issue::IssueInstance;

// A generated project: many categories, objects and solvers.
ProjectFile generatedProject(std::size_t issues) {
  // The process id keeps test processes that run at the same time from writing over each other's
  // file. Calls within one process reuse the name, which works because each call removes the file
  // once it is loaded.
  std::filesystem::path const path =
      std::filesystem::temp_directory_path() / ("qor-project-issues-" + std::to_string(::getpid()) + ".json");
  {
    // The inner scope ends the stream's life, so everything buffered is on disk before
    // loadProjectFile reads the path.
    std::ofstream out(path, std::ios::binary);
    GeneratorOptions options;
    options.issues = issues;
    options.seed = 7;
    writeGeneratedProject(out, options);
  }
  ProjectFile file = loadProjectFile(path);
  std::filesystem::remove(path);
  return file;
}

// Flattens a record to one line, so that a failed comparison prints both sides. The category goes
// in by its contents, not its address, because records from two ProjectIssues may be equal without
// sharing a Category. Of furtherGuid only the presence is written.
std::string describe(IssueInstance const& issue) {
  std::string text = issue.guid.toString() + " " + issue.category->systemTypeGuid.toString() + " " +
                     issue.category->actionGuid.toString() + " " +
                     issue.category->systemInstanceGuid.toString() + " " +
                     issue.category->modelGuid.toString() + " " + issue.category->messageGuid.toString() +
                     " " + std::to_string(static_cast<int>(issue.category->type)) + " [";
  for (auto const& object : issue.objects) {
    text += object.objectGuid.toString() + (object.furtherGuid ? "+further" : "") + " ";
  }
  text += "] " + issue.text + " " + std::to_string(issue.notificationKind) + " [";
  for (auto const& solver : issue.solvers) {
    // A "+" needs a solve that is set and returns true for a default ObjectIdentifier; an unset
    // one is not called and gives "-", the same as one that returns false.
    text += solver.name + (solver.solve && solver.solve(log::issue::ObjectIdentifier{}) ? "+" : "-") + " ";
  }
  return text + "] " + std::to_string(issue.solversOfferedWithoutActiveModel) + std::to_string(issue.read) +
         " " + std::to_string(issue.timeStamp.value());
}

TEST(ProjectIssuesTest, TakenRecordsAreTheRecordsMadeOneByOne) {
  ProjectFile file = generatedProject(2000);
  // The issues must leave the file before it is moved into the index on the next line; the index
  // is built from a file with an empty issue list.
  std::vector<ProjectFile::Issue> issues = std::exchange(file.issues, {});
  auto const project = std::make_shared<ProjectIndex const>(std::move(file));
  ProjectIssues oneByOne(project);
  std::vector<std::shared_ptr<IssueInstance>> expected;
  for (auto const& issue : issues) {
    expected.push_back(oneByOne.instanceOf(issue));
  }

  ProjectIssues taking(project);
  // The vector is given up here, so the loop that makes the expected records from it has to run
  // first.
  std::vector<std::shared_ptr<IssueInstance>> const taken = taking.take(std::move(issues));

  ASSERT_EQ(taken.size(), expected.size());
  ASSERT_EQ(taking.templateCount(), expected.size());
  // Records of one category share one Category, as those made one by one do.
  std::map<Category const*, Category const*> sharedAs;
  for (std::size_t i = 0; i < taken.size(); ++i) {
    ASSERT_EQ(describe(*taken[i]), describe(*expected[i])) << "issue " << i;
    // emplace keeps an entry that is already there, so known->second is the category taken with
    // the first record of this expected category. If expected records 0 and 5 share A and taken
    // record 0 has X, then taken record 5 must have X as well.
    auto const [known, added] = sharedAs.emplace(expected[i]->category.get(), taken[i]->category.get());
    ASSERT_EQ(known->second, taken[i]->category.get()) << "issue " << i;
    EXPECT_EQ(taking.templateAt(i).guid, taken[i]->guid);
  }
  // With a single category in the project the sharing check above would prove very little.
  EXPECT_GT(sharedAs.size(), 1U);
}

// Records share one Category exactly when the category's five Guids and type agree, and the
// system's type and model are those the project file gives the issue's system: checked against
// a plain ordered table of the full categories over a generated project's issues, with the
// category numbers a reader may give (checked hints: right, missing, wrong or out of range), and
// the records equal to those made without numbers.
TEST(ProjectIssuesTest, RecordsShareACategoryExactlyWhenItsGuidsAndTypeAgree) {
  ProjectFile file = generatedProject(3000);
  std::vector<ProjectFile::Issue> const plain = std::exchange(file.issues, {});
  auto const project = std::make_shared<ProjectIndex const>(std::move(file));
  std::vector<std::shared_ptr<IssueInstance>> const withoutNumbers = ProjectIssues(project).take(plain);

  using FullKey = std::tuple<Guid, Guid, Guid, Guid, Guid, Category::Type>;
  // A number per category as a reader gives them: 1, 2, ... in the order first seen.
  std::map<std::tuple<Guid, Guid, Guid, Category::Type>, std::uint32_t> readerNumbers;
  for (auto const& issue : plain) {
    // The size is read before the insertion, and a key already present changes nothing, so numbers
    // have no gaps: keys A, B, A, C get 1, 2, 1, 3. System type and model are not in this key,
    // since both follow from the system.
    readerNumbers.emplace(std::tuple(issue.system, issue.action, issue.message, issue.type),
                          static_cast<std::uint32_t>(readerNumbers.size() + 1));
  }
  std::mt19937 random(11);
  struct Case {
    char const* name;
    std::function<std::uint32_t(ProjectFile::Issue const&)> number;
  };
  // The random case draws 0 to 39 whatever the category, so equal categories get different numbers
  // and different categories the same one. The last case spans 0xFFFFFFF0 to 0xFFFFFFFF, the top
  // sixteen values, without wrapping round to 0.
  for (Case const& numbering : {
           Case{"none", [](ProjectFile::Issue const&) { return 0U; }},
           Case{"one per category",
                [&](ProjectFile::Issue const& issue) {
                  return readerNumbers.at(std::tuple(issue.system, issue.action, issue.message, issue.type));
                }},
           Case{"random among a few", [&](ProjectFile::Issue const&) { return random() % 40U; }},
           Case{"one for all", [](ProjectFile::Issue const&) { return 1U; }},
           Case{"far out of range", [&](ProjectFile::Issue const&) { return 0xFFFFFFF0U + random() % 16U; }},
       }) {
    SCOPED_TRACE(numbering.name);
    std::vector<ProjectFile::Issue> issues = plain;
    for (auto& issue : issues) {
      issue.categoryNumber = numbering.number(issue);
    }
    // A new ProjectIssues for each numbering, so that no category filed under the previous numbers
    // can help or disturb this one.
    ProjectIssues making(project);
    std::vector<std::shared_ptr<IssueInstance>> const taken = making.take(issues);

    std::map<FullKey, Category const*> recordOf;
    std::map<Category const*, FullKey> keyOf;
    ASSERT_EQ(taken.size(), issues.size());
    for (std::size_t i = 0; i < taken.size(); ++i) {
      ProjectFile::Issue const& issue = issues[i];
      ProjectFile::System const* const system = project->system(issue.system);
      ASSERT_NE(system, nullptr) << "issue " << i;
      // Built from the issue and the project's system alone, not from the record, so it is an
      // independent expectation for the record's category.
      FullKey const key{system->systemType, issue.action,  issue.system,
                        system->model,      issue.message, issue.type};
      Category const& category = *taken[i]->category;
      ASSERT_EQ((FullKey{category.systemTypeGuid, category.actionGuid, category.systemInstanceGuid,
                         category.modelGuid, category.messageGuid, category.type}),
                key)
          << "issue " << i;
      // The two maps check the two directions. recordOf keeps the first Category seen for a key:
      // if a later issue with the same key has another one, the pointers differ. keyOf keeps the
      // first key seen for a Category, so one object serving two keys shows up there.
      auto const [record, newKey] = recordOf.emplace(key, &category);
      EXPECT_EQ(record->second, &category) << "issue " << i << " has a second record of its category";
      auto const [filed, newRecord] = keyOf.emplace(&category, key);
      EXPECT_EQ(filed->second, key) << "issue " << i << " shares a record of another category";
      ASSERT_EQ(describe(*taken[i]), describe(*withoutNumbers[i])) << "issue " << i;
    }
    EXPECT_GT(recordOf.size(), 10U);
  }
}

}  // namespace
}  // namespace qor::issuelog
