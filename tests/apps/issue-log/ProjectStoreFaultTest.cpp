#include "ProgramRun.h"
#include "ProjectFile/ProjectFileLoader.h"
#include "ProjectStore/ProjectOpener.h"
#include "ProjectStore/SqliteProjectStore.h"
#include "SmallProject.h"
#include "TestFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace qor::issuelog {
namespace {

using test::contentOf;
using test::ProgramRun;
using test::SmallProject;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

void writeFile(std::filesystem::path const& path, std::string const& content) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

void runSql(std::filesystem::path const& path, char const* sql) {
  sqlite3* connection = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &connection), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(connection, sql, nullptr, nullptr, nullptr), SQLITE_OK)
      << sqlite3_errmsg(connection);
  sqlite3_close(connection);
}

class ProjectStoreFaultTest : public ::testing::Test {
 protected:
  ProjectStoreFaultTest() { writeFile(project(), SmallProject::json()); }

  [[nodiscard]] std::filesystem::path project() const { return m_folder / "small.json"; }
  [[nodiscard]] std::filesystem::path store() const { return m_folder / "small.json.qorlog"; }
  [[nodiscard]] std::filesystem::path folder() const { return m_folder.path(); }

  // A sound store of the project, closed.
  void importProject() { (void)ProjectOpener::open(project()); }

  // The outputs go next to the folder, not into it: some tests take away its write permission.
  ProgramRun run(std::string const& arguments, std::string const& prefix = "") const {
    std::filesystem::path const beside = std::filesystem::temp_directory_path() / folder().filename();
    return test::runShell(prefix + "'" + QOR_ISSUE_LOG_EXECUTABLE + "' " + arguments,
                          beside.string() + ".out", beside.string() + ".err");
  }

 private:
  test::TestFolder m_folder{"qor-store-fault"};
};

struct BadStore {
  std::string name;
  std::function<void(std::filesystem::path const& store)> spoil;
  std::string message;  // a part of the one line on stderr
};

void PrintTo(BadStore const& bad, std::ostream* out) {
  *out << bad.name;
}

class ProjectStoreBadStoreTest : public ProjectStoreFaultTest,
                                 public ::testing::WithParamInterface<BadStore> {};

// The program says what is wrong with the store in one line naming it, exits 2, and leaves the
// store (and the project file) exactly as they were: no repair, no new import over it. Also where
// the store's issues are read only while the window is made (a snapshot): nothing is drawn.
TEST_P(ProjectStoreBadStoreTest, OneLineNamingTheStoreExitTwoAndTheFileUntouched) {
  importProject();
  GetParam().spoil(store());
  std::string const storeBefore = contentOf(store());
  std::string const projectBefore = contentOf(project());
  std::filesystem::path const snapshot =
      std::filesystem::temp_directory_path() / (folder().filename().string() + ".png");
  std::filesystem::remove(snapshot);

  for (std::string const& mode : {std::string("--text"), "--snapshot '" + snapshot.string() + "'"}) {
    SCOPED_TRACE(mode);
    ProgramRun const result = run(mode + " '" + project().string() + "'");

    EXPECT_EQ(result.exitCode, 2);
    EXPECT_THAT(result.err, StartsWith("qor-issue-log: " + store().string() + ": "));
    EXPECT_THAT(result.err, HasSubstr(GetParam().message));
    EXPECT_THAT(result.err, EndsWith("\n"));
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(contentOf(store()) == storeBefore) << "the store was written";
    EXPECT_EQ(contentOf(project()), projectBefore);
    EXPECT_FALSE(std::filesystem::exists(snapshot));
    for (auto const& entry : std::filesystem::directory_iterator(folder())) {
      EXPECT_THAT(entry.path().filename().string(), ::testing::Not(HasSubstr(".importing-")));
    }
  }
}

std::string pattern(std::size_t size) {
  std::string text;
  while (text.size() < size) {
    text += "this is no database; ";
  }
  return text.substr(0, size);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProjectStoreBadStoreTest,
    ::testing::Values(
        BadStore{"NotADatabase", [](auto const& store) { writeFile(store, pattern(8192)); },
                 "is not a project database of qor-issue-log"},
        BadStore{"Empty", [](auto const& store) { writeFile(store, ""); },
                 "is not a project database of qor-issue-log"},
        BadStore{"AnotherProgramsDatabase",
                 [](auto const& store) {
                   std::filesystem::remove(store);
                   runSql(store, "CREATE TABLE notes(text); INSERT INTO notes VALUES('x')");
                 },
                 "is not a project database of qor-issue-log"},
        BadStore{"Truncated",
                 [](auto const& store) {
                   std::string const content = contentOf(store);
                   writeFile(store, content.substr(0, content.size() / 2));
                 },
                 "the project database is damaged"},
        BadStore{"NewerSchemaVersion",
                 [](auto const& store) {
                   runSql(store, "UPDATE meta SET value = 7 WHERE key = 'schema_version'");
                 },
                 "was written by a newer qor-issue-log (schema version 7, this program reads up to 2)"},
        BadStore{"AnIssueNamesNoCategory",
                 [](auto const& store) {
                   runSql(store,
                          "UPDATE issues SET category = 999 WHERE seq = (SELECT max(seq) FROM issues)");
                 },
                 "the project database is damaged (an issue names no category)"},
        BadStore{"DamagedPages",
                 [](auto const& store) {
                   std::string content = contentOf(store);
                   // Every other page after the first two is noise.
                   for (std::size_t page = 2; (page + 1) * 4096 <= content.size(); page += 2) {
                     content.replace(page * 4096, 4096, std::string(4096, '\xa5'));
                   }
                   writeFile(store, content);
                 },
                 "the project database is damaged"}),
    [](auto const& testInfo) { return testInfo.param.name; });

TEST_F(ProjectStoreFaultTest, AProjectOpenInAnotherProgramIsRefusedAndStaysAsItIs) {
  importProject();
  // Read before the other program opens it: closing any descriptor of the file in this process
  // would drop that program's locks (POSIX locks are per process).
  std::string const storeBefore = contentOf(store());
  std::unique_ptr<SqliteProjectStore> other =
      SqliteProjectStore::open(store(), SqliteProjectStore::Access::Write);

  ProgramRun const result = run("--text '" + project().string() + "'");

  EXPECT_EQ(result.exitCode, 2);
  // The other program is this test: its name and process say where the project is open.
  EXPECT_EQ(result.err, "qor-issue-log: " + store().string() + ": the project is open in another program (" +
                            std::filesystem::read_symlink("/proc/self/exe").filename().string() +
                            ", process " + std::to_string(::getpid()) + "); close it there first\n");
  // The first program goes on working.
  EXPECT_EQ(other->load().issues.size(), 4U);
  other.reset();
  EXPECT_TRUE(contentOf(store()) == storeBefore) << "the store was written";
}

TEST_F(ProjectStoreFaultTest, AFolderThatCannotBeWrittenOpensReadOnlyAndSaysSo) {
  // The superuser writes every folder: the program then runs as nobody.
  std::string const prefix = ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  for (bool const imported : {false, true}) {
    SCOPED_TRACE(imported ? "with a store" : "without a store");
    if (imported) {
      importProject();
    }
    std::string const storeBefore = imported ? contentOf(store()) : std::string();
    std::filesystem::permissions(
        folder(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                      std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
                      std::filesystem::perms::others_read | std::filesystem::perms::others_exec);

    ProgramRun const result =
        run("--text --select-issue " + std::string(SmallProject::kIssue3) + " '" + project().string() + "'",
            prefix);

    std::filesystem::permissions(folder(), std::filesystem::perms::owner_all);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "qor-issue-log: the folder " + folder().string() +
                              " cannot be written: changes will not be kept\n");
    EXPECT_THAT(result.out, HasSubstr("changes will not be kept"));
    EXPECT_EQ(std::filesystem::exists(store()), imported);
    if (imported) {
      EXPECT_TRUE(contentOf(store()) == storeBefore) << "the store was written";
    }
  }
}

// A session's read mark reaches the next run through the store, and --export writes it out; an
// export that cannot be written leaves the old file as it was.
TEST_F(ProjectStoreFaultTest, TheNextRunAndTheExportSeeWhatARunDid) {
  ProgramRun const session =
      run("--text --select-issue " + std::string(SmallProject::kIssue3) + " '" + project().string() + "'");
  ASSERT_EQ(session.exitCode, 0) << session.err;

  std::filesystem::path const exported = folder() / "exported.json";
  writeFile(exported, "the previous export");
  ProgramRun const result = run("--export '" + exported.string() + "' '" + project().string() + "'");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "Exported " + exported.string() + "\n");
  ProjectFile const file = loadProjectFile(exported);
  ASSERT_EQ(file.issues.size(), 4U);
  EXPECT_EQ(file.issues[2].guid, SmallProject::guid(SmallProject::kIssue3));
  EXPECT_TRUE(file.issues[2].read);
  EXPECT_FALSE(file.issues[3].read);

  std::filesystem::create_directories(folder() / "taken.json");  // a folder where the file should go
  ProgramRun const refused =
      run("--export '" + (folder() / "taken.json").string() + "' '" + project().string() + "'");
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_THAT(refused.err,
              StartsWith("qor-issue-log: --export: " + (folder() / "taken.json").string() + ": "));
  EXPECT_TRUE(std::filesystem::is_directory(folder() / "taken.json"));
  for (auto const& entry : std::filesystem::directory_iterator(folder())) {
    EXPECT_THAT(entry.path().filename().string(), ::testing::Not(HasSubstr(".writing-")));
  }
}

}  // namespace
}  // namespace qor::issuelog
