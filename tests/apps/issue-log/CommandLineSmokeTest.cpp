// Runs the built qor-issue-log as a user would and looks at its output, files and exit code.

#include "ProgramRun.h"
#include "SmallProject.h"
#include "TestFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace qor::issuelog {
namespace {

using test::contentOf;
using test::ProgramRun;
using test::SmallProject;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// Runs the program as a child process on a project file in the test's folder. run() builds the
// command line for the executable and hands it to runCommand(), which has the shell start it and
// returns exit code, standard output and standard error as a ProgramRun. The folder is a member,
// so it is constructed before the constructor's body writes into it.
class CommandLineSmokeTest : public ::testing::Test {
 protected:
  // The platform setting is made in the test process and inherited by its children, so the program
  // can draw without a display. A test that needs it gone removes it with env -u in front of the
  // program.
  CommandLineSmokeTest() {
    // The unnamed stream is destroyed at the end of the statement, which closes the file, so the
    // program finds it complete.
    std::ofstream(project(), std::ios::binary) << SmallProject::json();
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }

  [[nodiscard]] std::filesystem::path project() const { return m_folder / "small.json"; }
  [[nodiscard]] std::filesystem::path file(char const* name) const { return m_folder / name; }

  // The arguments are the test's own (no quotes inside). `environment` goes before the program
  // (variables, "ulimit -f 1;"); the standard output goes to a file, or to `stdoutTo`.
  ProgramRun run(std::string const& arguments, std::string const& environment = "",
                 std::string const& stdoutTo = "") const {
    // The environment text is joined on with nothing in between, so it has to end in a space or in
    // a separator such as "; ".
    return runCommand(environment + "'" + QOR_ISSUE_LOG_EXECUTABLE + "' " + arguments, stdoutTo);
  }

  // A shell command line of the test's own, its output captured.
  ProgramRun runCommand(std::string const& command, std::string const& stdoutTo = "") const {
    return test::runShell(command, m_folder / "stdout.txt", m_folder / "stderr.txt", stdoutTo);
  }

 private:
  test::TestFolder m_folder{"qor-issue-log-cli"};
};

TEST_F(CommandLineSmokeTest, TextPrintsEveryPartOfThePanel) {
  ProgramRun const result = run("--text '" + project().string() + "'");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_THAT(result.out, StartsWith("Issue log - Small plant\n"));
  EXPECT_THAT(result.out,
              HasSubstr("Filters:  [x] 2 Errors  [x] 1/1 Warnings  [x] 1/1 Messages  [x] 1/3 Clashes\n"));
  // From here on the patterns begin with a line feed, so a heading counts only at the start of a
  // line.
  EXPECT_THAT(result.out, HasSubstr("\nTree:\n    *Small plant [2]*\n"));
  EXPECT_THAT(result.out, HasSubstr("\nList (2 rows; > selected, * unread, ~ related):\n"));
  EXPECT_THAT(result.out, HasSubstr("\nExtra info:\n    2.1 m/s in P-1\n"));
  EXPECT_THAT(result.out, HasSubstr("\nNavigator: [Previous unread] 2 unread [Next unread]\n"));
  EXPECT_THAT(result.out, HasSubstr("\nStatus: Loaded 4 issues and 3 clashes from small.json"));
}

TEST_F(CommandLineSmokeTest, SelectIssueAndSearchApplyBeforeThePanelIsPrinted) {
  // The first piece is made a std::string because two character pointers cannot be added; the rest
  // of the chain then concatenates.
  ProgramRun const result = run(std::string("--text --select-issue ") + SmallProject::kIssue4 +
                                " --search W-2 '" + project().string() + "'");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_THAT(result.out, HasSubstr("Search: \"W-2\"\n"));
  EXPECT_THAT(result.out, HasSubstr(">       Dead leg"));
  // The issue has one row for W-1 and one for W-2, and the search text fits only the second, hence
  // 1 of 2.
  EXPECT_THAT(result.out, HasSubstr("\nList (1 of 2 rows; > selected, * unread, ~ related):\n"));
  EXPECT_THAT(result.out, HasSubstr("| Pipe W-2 |"));
  EXPECT_THAT(result.out, HasSubstr("  |  1 of 2 rows  |  "));  // the status line
}

TEST_F(CommandLineSmokeTest, SelectNodeSelectsByTheTreeTextsFromTheTopThenTheSearchApplies) {
  // The system node DCW holds both of its issues' rows; a slash within a name is written "\/".
  std::string json = SmallProject::json();
  std::string const message = "\"text\": \"Dead leg\"";
  ASSERT_NE(json.find(message), std::string::npos);
  json.replace(json.find(message), message.size(), "\"text\": \"Dead leg/branch\"");
  std::ofstream(file("slash.json"), std::ios::binary) << json;
  struct Case {
    std::string path;
    std::string selected;  // the selected line of the tree, from its marker on
    std::string list;
  };
  for (Case const& c : {Case{"Small plant/DCW", ">   *DCW [1]*", "\nList (1 of 2 rows;"},
                        Case{"Small plant/DCW/Hygiene check/Dead leg\\/branch",
                             ">       *Dead leg/branch [1]*", "\nList (1 of 2 rows;"}}) {
    ProgramRun const result =
        run("--text --select-node '" + c.path + "' --search W-2 '" + file("slash.json").string() + "'");
    ASSERT_EQ(result.exitCode, 0) << c.path << ": " << result.err;
    EXPECT_THAT(result.out, HasSubstr("\n  " + c.selected)) << c.path;
    EXPECT_THAT(result.out, HasSubstr(c.list)) << c.path;
    EXPECT_THAT(result.out, HasSubstr("| Pipe W-2 |")) << c.path;
  }
}

TEST_F(CommandLineSmokeTest, ALaterOpenOfTheWindowChecksSelectIssueOnThePanel) {
  // The second run reads the store (the first made it) as the window does, with its issues read
  // while the panel is built: the issue is found there, and an unknown one still refused.
  std::filesystem::path const png = file("later.png");
  ASSERT_EQ(run("--snapshot '" + png.string() + "' '" + project().string() + "'").exitCode, 0);
  ProgramRun const known = run(std::string("--snapshot '") + png.string() + "' --select-issue " +
                               SmallProject::kIssue4 + " '" + project().string() + "'");
  EXPECT_EQ(known.exitCode, 0) << known.err;
  std::filesystem::remove(png);
  ProgramRun const unknown =
      run("--snapshot '" + png.string() + "' --select-issue 99999999-0000-4000-8000-000000000000 '" +
          project().string() + "'");
  EXPECT_EQ(unknown.exitCode, 2);
  EXPECT_EQ(unknown.err,
            "qor-issue-log: " + project().string() +
                ": --select-issue: no issue has the Guid 99999999-0000-4000-8000-000000000000\n");
  EXPECT_FALSE(std::filesystem::exists(png));
}

// The window shows the open's progress while the project is read on another thread: what the
// read finds wrong, or an option that names nothing in the project, still ends the program with
// one line and exit code 2, and no window stays.
TEST_F(CommandLineSmokeTest, TheWindowsOpenRefusesFaultsAfterShowingItsProgress) {
  std::ofstream(file("broken.json"), std::ios::binary)
      << "{\n  \"format\": \"qor-issue-log\",\n  \"version\" 1\n}";
  struct Case {
    std::string arguments;
    std::string message;
  };
  for (Case const& c :
       {Case{"'" + file("broken.json").string() + "'", "broken.json: line 3, column 13: syntax error"},
        Case{"--select-node 'Small plant/No such system' '" + project().string() + "'",
             "small.json: --select-node: the tree has no node \"Small plant/No such system\""},
        Case{"--select-issue 99999999-0000-4000-8000-000000000000 '" + project().string() + "'",
             "small.json: --select-issue: no issue has the Guid 99999999-0000-4000-8000-000000000000"}}) {
    ProgramRun const result = run(c.arguments, "timeout 60 ");
    EXPECT_EQ(result.exitCode, 2) << c.arguments;
    EXPECT_THAT(result.err, HasSubstr(c.message)) << c.arguments;
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
  }
}

TEST_F(CommandLineSmokeTest, ASearchThatLeavesNoRowSaysSoInTheListAndTheStatusLine) {
  ProgramRun const result = run(std::string("--text --select-issue ") + SmallProject::kIssue4 +
                                " --search 'no such text' '" + project().string() + "'");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_THAT(result.out, HasSubstr("\nList (0 of 2 rows; > selected, * unread, ~ related):\n"));
  // The pattern runs on over the blank line to the next heading, so the message has to be the last
  // line of the list.
  EXPECT_THAT(result.out, HasSubstr("\n    No rows match \"no such text\"\n\nExtra info:"));
  EXPECT_THAT(result.out, HasSubstr("  |  0 of 2 rows  |  "));
}

TEST_F(CommandLineSmokeTest, TextNamesTheNodesRelatedToTheSelectedRowsInWords) {
  // Pipe P-1 of the selected issue I1 also has a clash: its clash node is highlighted.
  ProgramRun const result =
      run(std::string("--text --select-issue ") + SmallProject::kIssue1 + " '" + project().string() + "'");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_THAT(result.out, HasSubstr("  <- related to the selected rows\n"));
  EXPECT_THAT(result.out, Not(HasSubstr(" #")));
}

// A newcomer's big project: the README's one line builds the generator with `make host` (what
// `make run` builds) and its generator command runs as written.
TEST_F(CommandLineSmokeTest, TheReadmesBigProjectLineRunsAsWritten) {
  std::string const readme = contentOf(std::filesystem::path(QOR_SOURCE_DIR) / "README.md");
  std::string const generated = "build/release/apps/issue-log/qor-project-generate ";
  std::size_t const at = readme.find("make host && " + generated);
  ASSERT_NE(at, std::string::npos);
  std::string const line = readme.substr(at, readme.find('\n', at) - at);
  EXPECT_THAT(line, HasSubstr("--issues 100000"));
  EXPECT_THAT(line, EndsWith("&& make run ARGS=build/p100k.json"));
  std::string const presets = contentOf(std::filesystem::path(QOR_SOURCE_DIR) / "CMakePresets.json");
  std::size_t const host = presets.find("\"name\": \"host\"");
  ASSERT_NE(host, std::string::npos);
  EXPECT_THAT(presets.substr(host, presets.find('\n', host) - host), HasSubstr("\"qor-project-generate\""));

  // The generator's part, with this build's generator and a file of the test's own.
  std::string generate = line.substr(line.find(generated) + generated.size());
  generate = generate.substr(0, generate.find(" &&"));
  generate.replace(generate.find("build/p100k.json"), std::string("build/p100k.json").size(),
                   file("p100k.json").string());
  ProgramRun const result = runCommand(std::string("'") + QOR_PROJECT_GENERATE_EXECUTABLE + "' " + generate);
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_GT(std::filesystem::file_size(file("p100k.json")), 1000000U);
}

TEST_F(CommandLineSmokeTest, RunScriptTakesAnApostropheInArgsAsPartOfTheWord) {
  // Within the double quotes the apostrophes reach the script as plain characters: the pair around
  // the project path as well as the one in room's. The test passes only if the script keeps the
  // one inside the word as text instead of taking it for the start of a quotation that would
  // swallow what follows.
  std::string const environment = std::string("ISSUE_LOG_PROGRAM='") + QOR_ISSUE_LOG_EXECUTABLE +
                                  "' ARGS=\"--text --search room's '" + project().string() + "'\" ";
  ProgramRun const result = runCommand(environment + "bash '" + QOR_ISSUE_LOG_RUN_SCRIPT + "'");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_THAT(result.out, HasSubstr("Search: \"room's\"\n"));
}

TEST_F(CommandLineSmokeTest, ASearchThatHidesTheSelectedRowLeavesNoOtherRowSelected) {
  // P-1's row is selected and shown first; the search shows only P-2, now first.
  ProgramRun const result = run(std::string("--text --select-issue ") + SmallProject::kIssue1 +
                                " --search P-2 '" + project().string() + "'");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // The checks below look only at the output from the list onwards, so that text in the tree or
  // the header cannot satisfy or break them. Were the heading absent, find would give npos and
  // substr would throw, which fails the test.
  std::string const list = result.out.substr(result.out.find("\nList ("));
  EXPECT_THAT(list, HasSubstr("\nList (1 of 2 rows;"));
  EXPECT_THAT(list, HasSubstr("| Pipe P-2 |"));
  EXPECT_THAT(list, Not(HasSubstr("\n  >")));
  // With no row selected, the extra info is that of the first row shown, here P-2.
  EXPECT_THAT(list, HasSubstr("\nExtra info:\n    1.9 m/s in P-2\n"));
  EXPECT_THAT(list, Not(HasSubstr("Selected:")));
}

TEST_F(CommandLineSmokeTest, SnapshotWritesAPngOfTheWindow) {
  std::filesystem::path const png = file("view.png");
  ProgramRun const result = run("--snapshot '" + png.string() + "' '" + project().string() + "'");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_THAT(result.out, HasSubstr(png.string()));
  std::string const bytes = contentOf(png);
  // These eight bytes are the signature that begins a PNG file. The escape \x89 ends before the P,
  // which is not a hex digit.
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
  // The last character is the line feed after the path. The assertion above guarantees that it is
  // there to be cut off.
  std::filesystem::path const archive = result.out.substr(0, result.out.size() - 1);
  EXPECT_EQ(archive.parent_path(), out);
  EXPECT_TRUE(Guid::tryParse(archive.stem().string()).has_value())
      << archive;  // named by the topic, not by a text
  std::string const bytes = contentOf(archive);
  // A zip archive begins with PK and stores the names of its entries uncompressed, so they can be
  // found by a plain search through the bytes.
  EXPECT_THAT(bytes, StartsWith("PK"));
  EXPECT_THAT(bytes, HasSubstr("markup.bcf"));
  EXPECT_THAT(bytes, Not(HasSubstr("extensions.xml")));  // 2.1 unless asked for 3.0
  // Counts the entries of the folder: the archive has to be alone, with no temporary file beside
  // it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out), std::filesystem::directory_iterator()),
            1);
}

TEST_F(CommandLineSmokeTest, BcfTopicGoesBesideTheProjectFileInTheAskedVersion) {
  // Without --bcf-out the archive is expected in the folder of the project file.
  ProgramRun const result = run(std::string("--bcf-topic ") + SmallProject::kIssue1 + " --bcf-version 3.0 '" +
                                project().string() + "'");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  std::filesystem::path const archive = result.out.substr(0, result.out.size() - 1);
  EXPECT_EQ(archive.parent_path(), project().parent_path());
  EXPECT_THAT(contentOf(archive), HasSubstr("extensions.xml"));
}

TEST_F(CommandLineSmokeTest, WithoutADisplayTheWindowIsRefusedWithAHint) {
  // The fixture's own QT_QPA_PLATFORM has to go as well as the two display variables, or the
  // program would draw offscreen and not notice that there is no display.
  ProgramRun const result =
      run("'" + project().string() + "'", "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ");
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.err,
            "qor-issue-log: there is no display to open the window on (see --text and --snapshot)\n");
}

struct BadRun {
  // Becomes part of the GoogleTest name, so it has to be unique within the suite and made of
  // letters and digits.
  std::string name;
  std::string arguments;  // PROJECT and FOLDER stand for the test's project file and folder
  std::string message;    // a part of the one line on stderr
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadRun. Without it a failure would print the bytes of the struct.
void PrintTo(BadRun const& bad, std::ostream* out) {
  *out << bad.name;
}

class CommandLineBadInputTest : public CommandLineSmokeTest, public ::testing::WithParamInterface<BadRun> {};

// Each case has to be refused before anything is produced. The --snapshot added to the arguments
// gives the program an output to write, so a case wrongly accepted leaves a picture behind and
// ends, instead of opening a window and waiting.
TEST_P(CommandLineBadInputTest, OneLineOnStderrExitCodeTwoAndNoWindow) {
  std::filesystem::path const png = file("never.png");
  std::ofstream(file("broken.json"), std::ios::binary)
      << "{\n  \"format\": \"qor-issue-log\",\n  \"version\" 1\n}";
  std::string arguments = GetParam().arguments;
  // file("") is the folder's path with a slash at its end, so 'FOLDERmissing.json' becomes a path
  // inside the folder.
  for (auto const& [token, value] : {std::pair<std::string, std::string>{"PROJECT", project().string()},
                                     std::pair<std::string, std::string>{"FOLDER", file("").string()}}) {
    // The search starts from the beginning after each replacement, so a value must not contain its
    // own token, or the loop would not end.
    for (std::size_t at = arguments.find(token); at != std::string::npos; at = arguments.find(token)) {
      arguments.replace(at, token.size(), value);
    }
  }
  ProgramRun const result = run(arguments + " --snapshot '" + png.string() + "'");
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_THAT(result.err, StartsWith("qor-issue-log: "));
  EXPECT_THAT(result.err, HasSubstr(GetParam().message));
  EXPECT_THAT(result.err, EndsWith("\n"));
  // The first line feed has to be the last character, which means exactly one line. For an empty
  // text both sides would be npos and agree; the StartsWith check above excludes that.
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
        BadRun{"UnknownNode", "--select-node 'Small plant/DCW/No such check' 'PROJECT'",
               "small.json: --select-node: the tree has no node \"Small plant/DCW/No such check\""},
        BadRun{"NodeBelowALeaf", "--select-node 'Small plant/DCW/Hygiene check/Dead leg/more' 'PROJECT'",
               "--select-node: the tree has no node \"Small plant/DCW/Hygiene check/Dead leg/more\""},
        BadRun{"NodeWithItsCount", "--select-node 'Small plant [2]' 'PROJECT'",
               "--select-node: the tree has no node \"Small plant [2]\""},
        BadRun{"EmptyNodeName", "--select-node 'Small plant//DCW' 'PROJECT'",
               "--select-node: \"Small plant//DCW\" names an empty node"},
        BadRun{"UnknownOption", "--colour 'PROJECT'", "--colour"},
        BadRun{"BcfTopicOfAnUnknownIssue", "--bcf-topic 99999999-0000-4000-8000-000000000000 'PROJECT'",
               "--bcf-topic: no issue has the Guid 99999999-0000-4000-8000-000000000000"},
        // A folder below a file can never be made: the menu entry is disabled.
        BadRun{"BcfTopicWithoutWritableFolder",
               std::string("--bcf-topic ") + SmallProject::kIssue1 + " --bcf-out 'PROJECT/topics' 'PROJECT'",
               "no BCF topic can be created for the issue 22222222-0000-4000-8000-000000000001"},
        BadRun{"UnknownBcfVersion", "--bcf-version 4.0 'PROJECT'", "--bcf-version"},
        // A rate is bounded: 1e20 would ask a tick for 1e18 issues, 1e308 overflows the tick
        // arithmetic, nan compares false everywhere; the bound is said plainly.
        BadRun{"ArriveHuge", "--arrive 1e20 'PROJECT'",
               "--arrive: \"1e20\" is out of range (0 to 1000 new issues per second)"},
        BadRun{"ArriveBeyondEveryTimer", "--arrive 1e308 'PROJECT'", "\"1e308\" is out of range (0 to 1000"},
        BadRun{"ArriveNotANumber", "--arrive nan 'PROJECT'",
               "--arrive: \"nan\" is not a number (expected 0 to 1000 new issues per second)"},
        BadRun{"ArriveNegative", "--arrive -1 'PROJECT'", "\"-1\" is out of range (0 to 1000 new issues per"},
        BadRun{"ArriveWithUnit", "--arrive 5/s 'PROJECT'", "\"5/s\" is not a number"},
        // An empty name is a slip, not a wish for the default.
        BadRun{"EmptyFile", "--text ''", "FILE: the name is empty"},
        BadRun{"EmptyBcfOut", "--bcf-out '' 'PROJECT'", "--bcf-out: the name is empty"},
        // What the terminal would obey is shown as escapes.
        BadRun{"ControlCharactersInAGuid", "--select-issue '\x1b]0;owned\x07\x1b[2J' 'PROJECT'",
               "\"\\x1B]0;owned\\x07\\x1B[2J\" is not a Guid"},
        BadRun{"ControlCharactersInAFileName", "'FOLDER\x1b[31mred.json'", "\\x1B[31mred.json: cannot open"}),
    [](auto const& testInfo) { return testInfo.param.name; });

// Stands apart from the table because the table's test adds a --snapshot of its own to each
// command line.
TEST_F(CommandLineSmokeTest, AnEmptySnapshotNameIsRefused) {
  ProgramRun const result = run("--snapshot '' '" + project().string() + "'");
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.err, "qor-issue-log: --snapshot: the name is empty\n");
}

TEST_F(CommandLineSmokeTest, AHugeArgumentIsCutInTheMessage) {
  // Linux limits a single argument to 128 KiB, so 100000 bytes still reach the program. The
  // message keeps the first 48 and states the full size.
  std::string const huge(100000, 'x');
  ProgramRun const result = run("--select-issue " + huge + " '" + project().string() + "'");
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_THAT(result.err,
              HasSubstr("--select-issue: \"" + std::string(48, 'x') + "...\" (100000 bytes) is not a Guid"));
  EXPECT_LT(result.err.size(), 200U);
}

TEST_F(CommandLineSmokeTest, ControlCharactersFromTheProjectFileAndTheSearchAreEscapedInText) {
  std::string json = SmallProject::json();
  std::string const name = "\"name\": \"Small plant\"";
  // Makes sure that the replacement below has something to replace: with npos as its position,
  // replace would throw.
  ASSERT_NE(json.find(name), std::string::npos);
  // The backslashes are doubled so that the file holds JSON escapes, not raw control characters;
  // these appear only when the program decodes the name. The search text below takes the other way
  // and carries a raw escape byte on the command line.
  json.replace(json.find(name), name.size(), "\"name\": \"Small\\u001b[2J\\u009b31m plant\"");
  std::ofstream(file("hostile.json"), std::ios::binary) << json;
  ProgramRun const result = run("--text --search '\x1b[5m' '" + file("hostile.json").string() + "'");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_THAT(result.out, StartsWith("Issue log - Small\\x1B[2J\\u009B31m plant\n"));
  EXPECT_THAT(result.out, HasSubstr("Search: \"\\x1B[5m\"\n"));
  EXPECT_EQ(result.out.find('\x1b'), std::string::npos);
  // U+009B is encoded in UTF-8 as C2 9B, so both bytes are searched for; a terminal may take it
  // for the start of a control sequence, like ESC followed by [.
  EXPECT_EQ(result.out.find("\xc2\x9b"), std::string::npos);
}

// --text and --snapshot together (what `make run` does without a display): the panel's lines come
// whole, and Qt's notes about the offscreen platform are not among them.
TEST_F(CommandLineSmokeTest, QtSaysNothingBetweenTheLinesOfThePanel) {
  // Qt prints a note when XDG_RUNTIME_DIR is not set, so removing it provokes the output that must
  // not appear.
  ProgramRun const result =
      run("--text --snapshot '" + file("both.png").string() + "' '" + project().string() + "'",
          "env -u XDG_RUNTIME_DIR ");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_THAT(result.out, StartsWith("Issue log - Small plant\n"));
  // The path of the picture comes after the panel, as the last line.
  EXPECT_THAT(result.out, EndsWith("both.png\n"));
}

// Outputs that cannot be written: the program says what failed (without naming any hidden
// temporary file), exits 1, keeps what was there and leaves nothing else behind.
struct FailedWrite {
  std::string name;
  std::string arguments;    // PROJECT, FOLDER and ISSUE as in BadRun; ISSUE is the issue I1
  std::string environment;  // before the program
  std::string stdoutTo;     // empty: a file
  std::string message;      // a part of the one line on stderr
};

void PrintTo(FailedWrite const& failed, std::ostream* out) {
  *out << failed.name;
}

class CommandLineFailedWriteTest : public CommandLineSmokeTest,
                                   public ::testing::WithParamInterface<FailedWrite> {};

// Returns the names directly in the folder, without descending. A set makes two listings
// comparable, since directory_iterator gives the entries in no fixed order.
std::set<std::string> namesIn(std::filesystem::path const& folder) {
  std::set<std::string> names;
  for (auto const& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// Prepares a folder with a picture and a non-empty subfolder, lets the write fail, and then
// compares the folder with its state before the run.
TEST_P(CommandLineFailedWriteTest, ExitOneWithOneLineAndNothingHalfWritten) {
  std::filesystem::path const out = file("out");
  std::filesystem::create_directories(out / "a-folder");
  std::ofstream(out / "a-folder" / "inside", std::ios::binary) << "kept";
  std::ofstream(out / "good.png", std::ios::binary) << "the good picture";
  std::string arguments = GetParam().arguments;
  // The tokens are replaced one after the other over the whole text, so a path put in earlier must
  // not contain a later token.
  for (auto const& [token, value] : {std::pair<std::string, std::string>{"PROJECT", project().string()},
                                     std::pair<std::string, std::string>{"FOLDER", out.string() + "/"},
                                     std::pair<std::string, std::string>{"ISSUE", SmallProject::kIssue1}}) {
    for (std::size_t at = arguments.find(token); at != std::string::npos; at = arguments.find(token)) {
      arguments.replace(at, token.size(), value);
    }
  }
  std::set<std::string> const before = namesIn(out);
  ProgramRun const result = run(arguments, GetParam().environment, GetParam().stdoutTo);
  // Failed output gives 1, unlike the 2 that the tests above expect for bad input.
  EXPECT_EQ(result.exitCode, 1) << result.err;
  EXPECT_THAT(result.err, StartsWith("qor-issue-log: "));
  EXPECT_THAT(result.err, HasSubstr(GetParam().message));
  EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
  EXPECT_THAT(result.err, Not(HasSubstr(".part")));
  // Compares names only, which shows a leftover or a lost entry; the two checks below cover the
  // contents.
  EXPECT_EQ(namesIn(out), before);
  EXPECT_EQ(contentOf(out / "good.png"), "the good picture");
  EXPECT_EQ(contentOf(out / "a-folder" / "inside"), "kept");
}

// Writing to /dev/full fails as on a full disk. BcfTopicPathToAFullDisk directs its archive into
// a-folder, where namesIn does not look, so an archive written before the path is printed does not
// count as a leftover. Under ulimit -f 4 a file may hold 2048 bytes, and under 1 only 512.
// Exceeding the limit raises SIGXFSZ, which by default ends the process, so a message and exit
// code 1 are possible only if the program does not let the signal kill it.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineFailedWriteTest,
    ::testing::Values(FailedWrite{"TextToAFullDisk", "--text 'PROJECT'", "", "/dev/full",
                                  "cannot write to the standard output"},
                      FailedWrite{"BcfTopicPathToAFullDisk",
                                  "--bcf-topic ISSUE --bcf-out 'FOLDERa-folder' 'PROJECT'", "", "/dev/full",
                                  "cannot write to the standard output"},
                      // The limit is in 512-byte blocks: a window's PNG and a BCF archive are larger.
                      // On the built-in sample, whose store stays in memory, so that the limit meets
                      // only the output (a project store cannot be made under it at all).
                      FailedWrite{"SnapshotUnderAFileSizeLimit", "--snapshot 'FOLDERgood.png'",
                                  "ulimit -f 4; ", "", "--snapshot: cannot write "},
                      FailedWrite{"BcfTopicUnderAFileSizeLimit",
                                  "--bcf-topic a7ba904a-97e3-4672-9dd3-3fcf0008de2e --bcf-out 'FOLDER'",
                                  "ulimit -f 1; ", "", "--bcf-topic: BCF topic not created: cannot write "},
                      // A rename over a folder fails after the file is complete.
                      FailedWrite{"SnapshotOverAFolder", "--snapshot 'FOLDERa-folder' 'PROJECT'", "", "",
                                  "a-folder: Is a directory"}),
    [](auto const& testInfo) { return testInfo.param.name; });

}  // namespace
}  // namespace qor::issuelog
