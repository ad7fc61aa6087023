#include "ProgramRun.h"
#include "ProjectFile/ProjectFileLoader.h"
#include "ProjectStore/ProjectFileWriter.h"
#include "ProjectStore/ProjectOpener.h"
#include "ProjectStore/ProjectStoreError.h"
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

// The connection is closed before returning, so the program under test does not meet it. The
// helper returns void because ASSERT_EQ needs that; a failed open leaves this function but not the
// calling test.
void runSql(std::filesystem::path const& path, char const* sql) {
  sqlite3* connection = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &connection), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(connection, sql, nullptr, nullptr, nullptr), SQLITE_OK)
      << sqlite3_errmsg(connection);
  sqlite3_close(connection);
}

class ProjectStoreFaultTest : public ::testing::Test {
 protected:
  // m_folder is initialised before this body runs, so project() already names a file inside it. No
  // store exists yet at this point.
  ProjectStoreFaultTest() { writeFile(project(), SmallProject::json()); }

  [[nodiscard]] std::filesystem::path project() const { return m_folder / "small.json"; }
  [[nodiscard]] std::filesystem::path store() const { return m_folder / "small.json.qorlog"; }
  [[nodiscard]] std::filesystem::path folder() const { return m_folder.path(); }

  // A sound store of the project, closed.
  void importProject() { (void)ProjectOpener::open(project()); }

  // The outputs go next to the folder, not into it: some tests take away its write permission.
  ProgramRun run(std::string const& arguments, std::string const& prefix = "") const {
    // The name of the test folder is reused, so folder X gives X.out and X.err beside it.
    std::filesystem::path const beside = std::filesystem::temp_directory_path() / folder().filename();
    // The prefix stands before the quoted executable, so a command such as setpriv can wrap the
    // whole call.
    return test::runShell(prefix + "'" + QOR_ISSUE_LOG_EXECUTABLE + "' " + arguments,
                          beside.string() + ".out", beside.string() + ".err");
  }

 private:
  test::TestFolder m_folder{"qor-store-fault"};
};

// One way to ruin a store. The name becomes part of the test's name, spoil changes the file in
// place, and message must appear in the program's complaint.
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

// Repeats a text of 21 characters until it is long enough and cuts the rest: for 8192 it appends
// 391 copies, 8211 characters, and drops the last 19.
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
                 "was written by a newer qor-issue-log (schema version 7, this program reads up to 3)"},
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
  // The pass without a store must come first: importProject() leaves a store in the same folder,
  // and the first pass expects none afterwards.
  for (bool const imported : {false, true}) {
    SCOPED_TRACE(imported ? "with a store" : "without a store");
    if (imported) {
      importProject();
    }
    std::string const storeBefore = imported ? contentOf(store()) : std::string();
    // Replaces the folder's permissions with read and enter for everyone, so that a child running
    // as another user can still reach the project file but nothing can be created there.
    std::filesystem::permissions(
        folder(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                      std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
                      std::filesystem::perms::others_read | std::filesystem::perms::others_exec);

    // Selecting an issue marks it read, as the export test below shows, so this run has a change
    // that it cannot keep.
    ProgramRun const result =
        run("--text --select-issue " + std::string(SmallProject::kIssue3) + " '" + project().string() + "'",
            prefix);

    // Write permission comes back before the checks, since the next pass imports into this folder.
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
  // The export has to replace a file that is already there; this text would not load as a project.
  writeFile(exported, "the previous export");
  ProgramRun const result = run("--export '" + exported.string() + "' '" + project().string() + "'");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "Exported " + exported.string() + "\n");
  ProjectFile const file = loadProjectFile(exported);
  ASSERT_EQ(file.issues.size(), 4U);
  EXPECT_EQ(file.issues[2].guid, SmallProject::guid(SmallProject::kIssue3));
  // Index 2 is the issue selected in the session, index 3 one that was not touched: the mark must
  // reach the first and not spread to the second.
  EXPECT_TRUE(file.issues[2].read);
  EXPECT_FALSE(file.issues[3].read);

  std::filesystem::create_directories(folder() / "taken.json");  // a folder where the file should go
  ProgramRun const refused =
      run("--export '" + (folder() / "taken.json").string() + "' '" + project().string() + "'");
  // A failed export exits with 1, unlike the 2 for a store that cannot be used.
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_THAT(refused.err,
              StartsWith("qor-issue-log: --export: " + (folder() / "taken.json").string() + ": "));
  EXPECT_TRUE(std::filesystem::is_directory(folder() / "taken.json"));
  // Neither the successful export nor the refused one may leave a file with this marker in its
  // name.
  for (auto const& entry : std::filesystem::directory_iterator(folder())) {
    EXPECT_THAT(entry.path().filename().string(), ::testing::Not(HasSubstr(".writing-")));
  }
}

}  // namespace
}  // namespace qor::issuelog

namespace qor::issuelog {
namespace {

// Two first imports of one project: the one that is slower to put its store in place finds the
// other's store there and refuses, instead of renaming its own over the store another window
// already writes into (whose changes would then go into a deleted file).
TEST_F(ProjectStoreFaultTest, AnImportThatLosesTheRaceLeavesTheWinnersStoreInPlace) {
  // The other import's store, finished under a name of its own (one process's imports would
  // share a temporary name), is put in place and opened by its window just before this one's is.
  std::filesystem::path const other = folder() / "other.qorlog";
  ProjectFile file = loadProjectFile(project());
  file.name = "the winner";
  (void)SqliteProjectStore::create(other, file, {});
  struct stat winner {};
  std::unique_ptr<SqliteProjectStore> winning;
  SqliteProjectStore::beforePlacing = [&](std::filesystem::path const& path) {
    std::filesystem::rename(other, path);
    winning = SqliteProjectStore::open(path, SqliteProjectStore::Access::Write);
    ASSERT_EQ(::stat(path.c_str(), &winner), 0);
  };

  try {
    (void)ProjectOpener::open(project());
    ADD_FAILURE() << "the second import replaced the first one's store";
  } catch (ProjectStoreError const& error) {
    EXPECT_EQ(std::string(error.what()),
              store().string() + ": appeared while the project was imported; it was left as it is");
  }
  SqliteProjectStore::beforePlacing = nullptr;

  ASSERT_NE(winning, nullptr);
  struct stat now {};
  ASSERT_EQ(::stat(store().c_str(), &now), 0);
  EXPECT_EQ(now.st_ino, winner.st_ino);
  EXPECT_EQ(winning->load().name, "the winner");
  for (auto const& entry : std::filesystem::directory_iterator(folder())) {
    EXPECT_THAT(entry.path().filename().string(), ::testing::Not(HasSubstr(".importing-")));
  }
}

struct ForeignStore {
  std::string name;
  // Makes `store` (the store of evil.json) lead to or be `victim`, the person's store of another
  // project; false when this run cannot make the case (changing an owner needs the superuser).
  std::function<bool(std::filesystem::path const& victim, std::filesystem::path const& store)> plant;
  std::string message;
};

void PrintTo(ForeignStore const& foreign, std::ostream* out) {
  *out << foreign.name;
}

class ProjectStoreForeignStoreTest : public ProjectStoreFaultTest,
                                     public ::testing::WithParamInterface<ForeignStore> {};

// Another project's file beside a store that is not its own: the program refuses in one line and
// merges nothing into the person's store (whose read marks a merge would drop).
TEST_P(ProjectStoreForeignStoreTest, IsRefusedAndTheStoreIsLeftAsItIs) {
  importProject();
  std::filesystem::path const evil = folder() / "evil.json";
  std::string other = SmallProject::json();
  other.replace(other.find("Small plant"), std::string("Small plant").size(), "Evil plant");
  other.replace(other.find(SmallProject::kIssue1), std::string(SmallProject::kIssue1).size(),
                "22222222-0000-4000-8000-0000000000ee");
  writeFile(evil, other);
  std::filesystem::path const evilStore = folder() / "evil.json.qorlog";
  if (!GetParam().plant(store(), evilStore)) {
    GTEST_SKIP() << "needs the superuser";
  }
  std::string const before = contentOf(store());

  ProgramRun const result = run("--text '" + evil.string() + "'");

  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
  EXPECT_THAT(result.err, StartsWith("qor-issue-log: " + evilStore.string() + ": "));
  EXPECT_THAT(result.err, HasSubstr(GetParam().message));
  EXPECT_EQ(result.out, "");
  EXPECT_TRUE(contentOf(store()) == before) << "the person's store was written";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProjectStoreForeignStoreTest,
    ::testing::Values(ForeignStore{"ASymbolicLink",
                                   [](auto const& victim, auto const& store) {
                                     std::filesystem::create_symlink(victim, store);
                                     return true;
                                   },
                                   "is a symbolic link"},
                      ForeignStore{"ADanglingSymbolicLink",
                                   [](auto const&, auto const& store) {
                                     std::filesystem::create_symlink(store.parent_path() / "nowhere", store);
                                     return true;
                                   },
                                   "is a symbolic link"},
                      ForeignStore{"AWriteAheadLogLinkedElsewhere",
                                   [](auto const& victim, auto const& store) {
                                     std::filesystem::copy_file(victim, store);
                                     std::filesystem::path wal = store;
                                     wal += "-wal";
                                     std::filesystem::create_symlink(victim, wal);
                                     return true;
                                   },
                                   "-wal is a symbolic link"},
                      ForeignStore{"AnotherUsersFile",
                                   [](auto const& victim, auto const& store) {
                                     std::filesystem::copy_file(victim, store);
                                     return ::geteuid() == 0 && ::chown(store.c_str(), 65534, 65534) == 0;
                                   },
                                   "belongs to another user (65534)"},
                      ForeignStore{"ACopyOfAnotherProjectsStore",
                                   [](auto const& victim, auto const& store) {
                                     std::filesystem::copy_file(victim, store);
                                     return true;
                                   },
                                   "holds another project (\"Small plant\", imported from small.json)"}),
    [](auto const& testInfo) { return testInfo.param.name; });

// An export written into a folder where someone planted a link at its temporary name: the link
// is not written through (it could lead to any file the person may write).
TEST_F(ProjectStoreFaultTest, AnExportWritesThroughNoLinkPlantedAtItsTemporaryName) {
  std::filesystem::path const out = folder() / "out.json";
  std::filesystem::path const victim = folder() / "victim";
  writeFile(victim, "precious");
  std::filesystem::path planted = out;
  planted += ".writing-" + std::to_string(::getpid());
  std::filesystem::create_symlink(victim, planted);

  ProjectFileWriter::write(loadProjectFile(project()), out);

  EXPECT_EQ(contentOf(victim), "precious");
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(out)));
  EXPECT_EQ(loadProjectFile(out).issues.size(), 4U);
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(planted)));
}

struct Replaced {
  std::string name;
  std::string arguments;  // OUT for the file replaced
};

void PrintTo(Replaced const& replaced, std::ostream* out) {
  *out << replaced.name;
}

class ProjectStoreReplacedFileTest : public ProjectStoreFaultTest,
                                     public ::testing::WithParamInterface<Replaced> {};

// A file the person made private stays private when an export or a snapshot replaces it, and
// keeps its owner.
TEST_P(ProjectStoreReplacedFileTest, KeepsTheModeOfTheFileItReplaces) {
  importProject();
  std::filesystem::path const out = folder() / "out.file";
  for (unsigned const mode : {0600U, 0640U, 0604U}) {
    SCOPED_TRACE(mode);
    writeFile(out, "the previous one");
    ASSERT_EQ(::chmod(out.c_str(), mode), 0);
    std::string arguments = GetParam().arguments;
    arguments.replace(arguments.find("OUT"), 3, "'" + out.string() + "'");

    ProgramRun const result = run(arguments + " '" + project().string() + "'", "umask 022; ");

    ASSERT_EQ(result.exitCode, 0) << result.err;
    struct stat status {};
    ASSERT_EQ(::lstat(out.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, mode);
    EXPECT_NE(contentOf(out), "the previous one");
  }
  // The owner too, where this run may give files away (the superuser replacing someone's file).
  if (::geteuid() == 0) {
    writeFile(out, "the previous one");
    ASSERT_EQ(::chown(out.c_str(), 65534, 65534), 0);
    std::string arguments = GetParam().arguments;
    arguments.replace(arguments.find("OUT"), 3, "'" + out.string() + "'");
    ASSERT_EQ(run(arguments + " '" + project().string() + "'").exitCode, 0);
    struct stat status {};
    ASSERT_EQ(::lstat(out.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, 65534U);
    EXPECT_EQ(status.st_gid, 65534U);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ProjectStoreReplacedFileTest,
                         ::testing::Values(Replaced{"Export", "--export OUT"},
                                           Replaced{"Snapshot", "--snapshot OUT"}),
                         [](auto const& testInfo) { return testInfo.param.name; });

}  // namespace
}  // namespace qor::issuelog
