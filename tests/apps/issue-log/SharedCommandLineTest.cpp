// Two runs of the built qor-issue-log, as two people on two machines, on one project on the
// suite's PostgreSQL server.

#include "ProgramRun.h"
#include "Qor/TestSupport/Pg/PgTestServer.h"
#include "SmallProject.h"
#include "TestFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace qor::issuelog {
namespace {

using test::contentOf;
using test::ProgramRun;
using test::SmallProject;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

class SharedCommandLineTest : public ::testing::Test {
 protected:
  SharedCommandLineTest() {
    std::ofstream(m_folder / "small.json", std::ios::binary) << SmallProject::json();
  }

  // Arguments are the test's own; the URI goes in single quotes (it has none inside).
  ProgramRun run(std::string const& arguments) const {
    return test::runShell("XDG_STATE_HOME='" + m_folder.path().string() + "' QT_QPA_PLATFORM=offscreen '" +
                              QOR_ISSUE_LOG_EXECUTABLE + "' " + arguments,
                          m_folder / "stdout.txt", m_folder / "stderr.txt");
  }
  [[nodiscard]] std::string store() const { return "--store '" + m_database.uri() + "'"; }
  [[nodiscard]] std::string path(char const* name) const { return "'" + (m_folder / name).string() + "'"; }
  // The read flag an exported file gives the issue.
  [[nodiscard]] bool exportedRead(char const* name, char const* issue) const {
    std::string const text = contentOf(m_folder / name);
    std::size_t const at = text.find(issue);
    EXPECT_NE(at, std::string::npos) << issue;
    std::size_t const read = text.find("\"read\"", at);
    return text.compare(text.find(':', read) + 1, 5, " true") == 0 ||
           text.compare(text.find(':', read) + 1, 4, "true") == 0;
  }

  test::TestFolder m_folder{"qor-pg-cli"};
  qor::test::PgTestDatabase m_database;
};

TEST_F(SharedCommandLineTest, TwoPeopleOnOneProjectEachKeepTheirOwnReadStates) {
  // Anna imports the file; opening selects (and so reads) I1, the issue asking for attention.
  ProgramRun const anna = run(store() + " --user anna " + path("small.json") + " --text");
  ASSERT_EQ(anna.exitCode, 0) << anna.err;
  EXPECT_THAT(anna.out, HasSubstr("[x] 2 Errors  [x] 1/1 Warnings  [x] 1/1 Messages"));
  // Bob opens what the server holds, without the file, and reads I4.
  ProgramRun const bob = run(store() + " --user bob --select-issue " + SmallProject::kIssue4 + " --text");
  ASSERT_EQ(bob.exitCode, 0) << bob.err;
  EXPECT_THAT(bob.out, HasSubstr("Issue log - Small plant"));

  ASSERT_EQ(run(store() + " --user anna --export " + path("anna.json")).exitCode, 0);
  ASSERT_EQ(run(store() + " --user bob --export " + path("bob.json")).exitCode, 0);
  EXPECT_TRUE(exportedRead("anna.json", SmallProject::kIssue1));
  EXPECT_FALSE(exportedRead("anna.json", SmallProject::kIssue4));
  EXPECT_TRUE(exportedRead("bob.json", SmallProject::kIssue1));  // bob's run selected it too
  EXPECT_TRUE(exportedRead("bob.json", SmallProject::kIssue4));
  ProgramRun const carol = run(store() + " --user carol --export " + path("carol.json"));
  ASSERT_EQ(carol.exitCode, 0) << carol.err;
  EXPECT_FALSE(exportedRead("carol.json", SmallProject::kIssue1));
  EXPECT_FALSE(exportedRead("carol.json", SmallProject::kIssue4));
}

TEST_F(SharedCommandLineTest, ServersThatCannotBeUsedAreOneLineWithoutThePassword) {
  struct Case {
    std::string arguments;
    char const* says;
  };
  for (Case const& row : {
           Case{"--store 'mysql://anna:S3cretWord@db/plant' --user anna --text", "expected a postgresql://"},
           Case{"--store 'postgresql://anna:S3cretWord@db.invalid/plant' --user anna --text",
                "postgresql://anna:***@db.invalid/plant: cannot connect"},
           Case{store() + " --user anna --text", "holds no project yet"},
       }) {
    ProgramRun const result = run(row.arguments);
    EXPECT_EQ(result.exitCode, 2) << row.arguments;
    EXPECT_THAT(result.err, StartsWith("qor-issue-log: "));
    EXPECT_THAT(result.err, HasSubstr(row.says));
    EXPECT_THAT(result.err, Not(HasSubstr("S3cretWord")));
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
  }
}

}  // namespace
}  // namespace qor::issuelog

namespace qor::issuelog {
namespace {

// Anna imports a coordinator's topics into the project on the server; Bob sees them without the
// archive, unread for him.
TEST_F(SharedCommandLineTest, ImportedBcfTopicsAreSharedThroughTheServer) {
  std::string const archive =
      (std::filesystem::path(QOR_BCF_TEST_CASES_DIR) / "v2.1-Markup-user-assignment.bcf").string();
  ProgramRun const anna =
      run(store() + " --user anna --bcf-in '" + archive + "' " + path("small.json") + " --text");
  ASSERT_EQ(anna.exitCode, 0) << anna.err;
  EXPECT_EQ(anna.err, "");
  EXPECT_THAT(anna.out, HasSubstr("*Coordination \u00B7 Open [1]*"));
  ProgramRun const bob = run(store() + " --user bob --text");
  ASSERT_EQ(bob.exitCode, 0) << bob.err;
  EXPECT_THAT(bob.out, HasSubstr("*Coordination \u00B7 Open [1]*"));
}

}  // namespace
}  // namespace qor::issuelog

namespace qor::issuelog {
namespace {

// A server of the test's own, killed in the middle; a base, so that it outlives the database.
struct PrivateCommandLineServer {
  std::unique_ptr<qor::test::PgTestServer> server = qor::test::PgTestServer::startPrivate();
};

class SharedCommandLineFaultTest : private PrivateCommandLineServer, public ::testing::Test {
 protected:
  SharedCommandLineFaultTest() {
    std::ofstream(m_folder / "small.json", std::ios::binary) << SmallProject::json();
  }
  ProgramRun run(std::string const& arguments) const {
    return test::runShell("XDG_STATE_HOME='" + m_folder.path().string() + "' QT_QPA_PLATFORM=offscreen '" +
                              QOR_ISSUE_LOG_EXECUTABLE + "' --store '" + m_database.uri() + "' " + arguments,
                          m_folder / "stdout.txt", m_folder / "stderr.txt");
  }
  [[nodiscard]] std::string path(char const* name) const { return "'" + (m_folder / name).string() + "'"; }
  qor::test::PgTestServer& pg() { return *server; }

  test::TestFolder m_folder{"qor-pg-cli-down"};
  qor::test::PgTestDatabase m_database{*server};
};

// The project was opened here before: with the server down it opens from the copy kept here, and
// says so; a project file that changed since is refused with why.
TEST_F(SharedCommandLineFaultTest, WithTheServerDownTheProjectOpensFromTheCopyKeptHere) {
  ProgramRun const first = run("--user anna " + path("small.json") + " --text");
  ASSERT_EQ(first.exitCode, 0) << first.err;
  pg().kill();
  ProgramRun const down = run("--user anna --text");
  EXPECT_EQ(down.exitCode, 0) << down.err;
  EXPECT_THAT(down.out, HasSubstr("Issue log - Small plant"));
  EXPECT_THAT(down.out, HasSubstr("P-1 crosses W-1"));
  EXPECT_THAT(down.out, HasSubstr("shown as this machine kept it"));
  // Someone else on this machine has no copy of it.
  ProgramRun const carol = run("--user carol --text");
  EXPECT_EQ(carol.exitCode, 2);
  EXPECT_THAT(carol.err, StartsWith("qor-issue-log: "));
  EXPECT_THAT(carol.err, HasSubstr("cannot connect"));
  std::ofstream(m_folder / "small.json", std::ios::app) << "\n";
  ProgramRun const changed = run("--user anna " + path("small.json") + " --text");
  EXPECT_EQ(changed.exitCode, 2);
  EXPECT_THAT(changed.err, HasSubstr("the project file changed since then"));
  pg().resume();
}

}  // namespace
}  // namespace qor::issuelog
