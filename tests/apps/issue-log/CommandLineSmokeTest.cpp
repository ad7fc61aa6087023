// Runs the built qor-issue-log as a user would and looks at its output, files and exit code.

#include "SmallProject.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace qor::issuelog {
namespace {

using test::SmallProject;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

struct ProgramRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

std::string contentOf(std::filesystem::path const& path) {
  std::ifstream stream(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

class CommandLineSmokeTest : public ::testing::Test {
 protected:
  CommandLineSmokeTest() {
    std::string const name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    m_folder = std::filesystem::temp_directory_path() /
               ("qor-issue-log-cli-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::create_directories(m_folder);
    std::ofstream(project(), std::ios::binary) << SmallProject::json();
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
  ~CommandLineSmokeTest() override { std::filesystem::remove_all(m_folder); }

  [[nodiscard]] std::filesystem::path project() const { return m_folder / "small.json"; }
  [[nodiscard]] std::filesystem::path file(char const* name) const { return m_folder / name; }

  // The arguments are the test's own (no quotes inside).
  ProgramRun run(std::string const& arguments, std::string const& environment = "") const {
    std::filesystem::path const out = m_folder / "stdout.txt";
    std::filesystem::path const err = m_folder / "stderr.txt";
    std::string const command = environment + "'" + QOR_ISSUE_LOG_EXECUTABLE + "' " + arguments + " >'" +
                                out.string() + "' 2>'" + err.string() + "'";
    int const status = std::system(command.c_str());
    ProgramRun result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = contentOf(out);
    result.err = contentOf(err);
    return result;
  }

 private:
  std::filesystem::path m_folder;
};

TEST_F(CommandLineSmokeTest, TextPrintsEveryPartOfThePanel) {
  ProgramRun const result = run("--text '" + project().string() + "'");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_THAT(result.out, StartsWith("Issue log - Small plant\n"));
  EXPECT_THAT(result.out,
              HasSubstr("Filters:  [x] 2 Errors  [x] 1/1 Warnings  [x] 1/1 Messages  [x] 1/2 Clashes\n"));
  EXPECT_THAT(result.out, HasSubstr("\nTree:\n    *Small plant [2]*\n"));
  EXPECT_THAT(result.out, HasSubstr("\nList (2 rows):\n"));
  EXPECT_THAT(result.out, HasSubstr("\nExtra info:\n    2.1 m/s in P-1\n"));
  EXPECT_THAT(result.out, HasSubstr("\nNavigator: [Previous unread] 2 unread [Next unread]\n"));
  EXPECT_THAT(result.out, HasSubstr("\nStatus: Loaded 4 issues and 2 clashes from small.json"));
}

TEST_F(CommandLineSmokeTest, SelectIssueAndSearchApplyBeforeThePanelIsPrinted) {
  ProgramRun const result = run(std::string("--text --select-issue ") + SmallProject::kIssue4 +
                                " --search W-2 '" + project().string() + "'");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_THAT(result.out, HasSubstr("Search: \"W-2\"\n"));
  EXPECT_THAT(result.out, HasSubstr(">       Dead leg"));
  EXPECT_THAT(result.out, HasSubstr("\nList (1 row):\n"));
  EXPECT_THAT(result.out, HasSubstr("| Pipe W-2 |"));
}

TEST_F(CommandLineSmokeTest, ASearchThatHidesTheSelectedRowLeavesNoOtherRowSelected) {
  // P-1's row is selected and shown first; the search shows only P-2, now first.
  ProgramRun const result = run(std::string("--text --select-issue ") + SmallProject::kIssue1 +
                                " --search P-2 '" + project().string() + "'");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  std::string const list = result.out.substr(result.out.find("\nList ("));
  EXPECT_THAT(list, HasSubstr("\nList (1 row):\n"));
  EXPECT_THAT(list, HasSubstr("| Pipe P-2 |"));
  EXPECT_THAT(list, Not(HasSubstr("\n  >")));
  EXPECT_THAT(list, HasSubstr("\nExtra info:\n    1.9 m/s in P-2\n"));
  EXPECT_THAT(list, Not(HasSubstr("Selected:")));
}

TEST_F(CommandLineSmokeTest, SnapshotWritesAPngOfTheWindow) {
  std::filesystem::path const png = file("view.png");
  ProgramRun const result = run("--snapshot '" + png.string() + "' '" + project().string() + "'");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_THAT(result.out, HasSubstr(png.string()));
  std::string const bytes = contentOf(png);
  EXPECT_THAT(bytes, StartsWith("\x89PNG\r\n\x1a\n"));
  EXPECT_GT(bytes.size(), 10000U);  // a window, not an empty image
}

TEST_F(CommandLineSmokeTest, WithoutAFileTheSampleIsShown) {
  ProgramRun const result = run("--text");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_THAT(result.out, HasSubstr("Hospital wing B"));
  EXPECT_THAT(result.out, HasSubstr("Collision detection"));
}

TEST_F(CommandLineSmokeTest, BcfTopicWritesOneArchiveAndPrintsItsPath) {
  std::filesystem::path const out = file("topics");
  ProgramRun const result = run(std::string("--bcf-topic ") + SmallProject::kIssue4 + " --bcf-out '" +
                                out.string() + "' '" + project().string() + "'");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  ASSERT_THAT(result.out, EndsWith(".bcfzip\n"));
  std::filesystem::path const archive = result.out.substr(0, result.out.size() - 1);
  EXPECT_EQ(archive.parent_path(), out);
  EXPECT_TRUE(Guid::tryParse(archive.stem().string()).has_value())
      << archive;  // named by the topic, not by a text
  std::string const bytes = contentOf(archive);
  EXPECT_THAT(bytes, StartsWith("PK"));
  EXPECT_THAT(bytes, HasSubstr("markup.bcf"));
  EXPECT_THAT(bytes, Not(HasSubstr("extensions.xml")));  // 2.1 unless asked for 3.0
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out), std::filesystem::directory_iterator()),
            1);
}

TEST_F(CommandLineSmokeTest, BcfTopicGoesBesideTheProjectFileInTheAskedVersion) {
  ProgramRun const result = run(std::string("--bcf-topic ") + SmallProject::kIssue1 + " --bcf-version 3.0 '" +
                                project().string() + "'");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  std::filesystem::path const archive = result.out.substr(0, result.out.size() - 1);
  EXPECT_EQ(archive.parent_path(), project().parent_path());
  EXPECT_THAT(contentOf(archive), HasSubstr("extensions.xml"));
}

TEST_F(CommandLineSmokeTest, WithoutADisplayTheWindowIsRefusedWithAHint) {
  ProgramRun const result =
      run("'" + project().string() + "'", "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ");
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.err,
            "qor-issue-log: there is no display to open the window on (see --text and --snapshot)\n");
}

struct BadRun {
  std::string name;
  std::string arguments;  // PROJECT and FOLDER stand for the test's project file and folder
  std::string message;    // a part of the one line on stderr
};

void PrintTo(BadRun const& bad, std::ostream* out) {
  *out << bad.name;
}

class CommandLineBadInputTest : public CommandLineSmokeTest, public ::testing::WithParamInterface<BadRun> {};

TEST_P(CommandLineBadInputTest, OneLineOnStderrExitCodeTwoAndNoWindow) {
  std::filesystem::path const png = file("never.png");
  std::ofstream(file("broken.json"), std::ios::binary)
      << "{\n  \"format\": \"qor-issue-log\",\n  \"version\" 1\n}";
  std::string arguments = GetParam().arguments;
  for (auto const& [token, value] : {std::pair<std::string, std::string>{"PROJECT", project().string()},
                                     std::pair<std::string, std::string>{"FOLDER", file("").string()}}) {
    for (std::size_t at = arguments.find(token); at != std::string::npos; at = arguments.find(token)) {
      arguments.replace(at, token.size(), value);
    }
  }
  ProgramRun const result = run(arguments + " --snapshot '" + png.string() + "'");
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_THAT(result.err, StartsWith("qor-issue-log: "));
  EXPECT_THAT(result.err, HasSubstr(GetParam().message));
  EXPECT_THAT(result.err, EndsWith("\n"));
  EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_FALSE(std::filesystem::exists(png));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineBadInputTest,
    ::testing::Values(
        BadRun{"MissingFile", "'FOLDERmissing.json'", "missing.json: cannot open the file"},
        BadRun{"NotJson", "'FOLDERbroken.json'", "broken.json: line 3, column 13: syntax error"},
        BadRun{"MalformedGuid", "--select-issue 1234 'PROJECT'", "\"1234\" is not a Guid"},
        BadRun{"UnknownIssue", "--select-issue 99999999-0000-4000-8000-000000000000 'PROJECT'",
               "small.json: --select-issue: no issue has the Guid 99999999-0000-4000-8000-000000000000"},
        BadRun{"UnknownOption", "--colour 'PROJECT'", "--colour"},
        BadRun{"BcfTopicOfAnUnknownIssue", "--bcf-topic 99999999-0000-4000-8000-000000000000 'PROJECT'",
               "--bcf-topic: no issue has the Guid 99999999-0000-4000-8000-000000000000"},
        // A folder below a file can never be made: the menu entry is disabled.
        BadRun{"BcfTopicWithoutWritableFolder",
               std::string("--bcf-topic ") + SmallProject::kIssue1 + " --bcf-out 'PROJECT/topics' 'PROJECT'",
               "no BCF topic can be created for the issue 22222222-0000-4000-8000-000000000001"},
        BadRun{"UnknownBcfVersion", "--bcf-version 4.0 'PROJECT'", "--bcf-version"}),
    [](auto const& testInfo) { return testInfo.param.name; });

}  // namespace
}  // namespace qor::issuelog
