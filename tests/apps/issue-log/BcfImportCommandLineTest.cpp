// qor-issue-log --bcf-in, run as a user would.

#include "Bcf/CoordinationTopics.h"
#include "ProgramRun.h"
#include "QorIssueUi/Bcf/BcfArchiveReader.h"
#include "QorIssueUi/Bcf/IfcGuid.h"
#include "SmallProject.h"
#include "TestFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace qor::issuelog {
namespace {

using test::ProgramRun;
using test::SmallProject;
using ::testing::HasSubstr;

// The folder of the published cases comes from a macro that must be defined when this is compiled.
std::string testCase(char const* name) {
  return (std::filesystem::path(QOR_BCF_TEST_CASES_DIR) / name).string();
}

// GoogleTest makes a new fixture object for each test, so each one starts with its own folder and
// a project that has no store yet.
class BcfImportCommandLineTest : public ::testing::Test {
 protected:
  BcfImportCommandLineTest() {
    // Pipe P-1 carries the published case's first component as its ifcGuid.
    std::string text = SmallProject::json();
    std::string const pipe = R"("name": "Pipe P-1", )";
    // If the sample project no longer held this exact text, find would give npos and replace would
    // throw std::out_of_range, so the tests fail at once instead of running without the ifcGuid.
    text.replace(text.find(pipe), pipe.size(), pipe + R"("ifcGuid": "0KkZ20so9BsO1d1hFcfLOl", )");
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the program opens it.
    std::ofstream(project(), std::ios::binary) << text;
  }

  [[nodiscard]] std::filesystem::path project() const { return m_folder / "small.json"; }

  // The command goes through a shell. Only the program's path is quoted here; callers quote the
  // paths they put into the arguments.
  ProgramRun run(std::string const& arguments) const {
    return test::runShell(std::string("'") + QOR_ISSUE_LOG_EXECUTABLE + "' " + arguments,
                          m_folder / "stdout.txt", m_folder / "stderr.txt");
  }

 private:
  test::TestFolder m_folder{"qor-issue-log-bcf-in"};
};

// The issue to select is computed from the topic's Guid with CoordinationTopics::issueOf, so the
// test knows it without first reading it from the program's output.
TEST_F(BcfImportCommandLineTest, TopicsAppearUnderCoordinationWithTheObjectsTheySelectAsRows) {
  std::string const selection = "647bca1c-cac3-4f16-84a8-912e081edd57";
  ProgramRun const result =
      run("--text --bcf-in '" + testCase("v3.0-Visualization-component-selection.bcf") + "' --select-issue " +
          CoordinationTopics::issueOf(Guid::parse(selection)).toString() + " '" + project().string() + "'");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");
  // Selecting the topic's row read it: nothing is bold below Coordination.
  EXPECT_THAT(
      result.out,
      HasSubstr("\n      Coordination \u00B7 OPEN\n        WARNING\n  >       Component Selection  <- "));
  // The topic selects three components, but the list has one row: Pipe P-1, found by the ifcGuid
  // the fixture gave it.
  EXPECT_THAT(result.out, HasSubstr("\nList (1 row; > selected, * unread, ~ related):\n"));
  EXPECT_THAT(result.out, HasSubstr("\nExtra info:\n    Exactly three components are selected\n"));
  EXPECT_THAT(result.out, HasSubstr("| Pipe P-1 |"));
}

TEST_F(BcfImportCommandLineTest, ATopicOfNoObjectHereIsListedByItsTitle) {
  ProgramRun const result =
      run("--text --bcf-in '" + testCase("v3.0-Markup-minimum-information.bcf") + "' --select-issue " +
          CoordinationTopics::issueOf(Guid::parse("b0ddb128-a997-44c1-8ad8-59492daa5f6b")).toString() + " '" +
          project().string() + "'");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // With no object to group under, the topic appears below "Not in this project", and its row
  // carries the title in place of an object's name.
  EXPECT_THAT(
      result.out,
      HasSubstr("\n      Coordination \u00B7 OPEN\n        ERROR\n  >       Not in this project  <- "));
  EXPECT_THAT(result.out, HasSubstr("| Minimum information |"));
}

// The extra info box shows the topic's comments below its description (--text prints the line
// break between them as its escape); a later open without the archive shows the topic as the
// store keeps it.
TEST_F(BcfImportCommandLineTest, TheExtraInfoBoxShowsTheCommentsAndTheStoreKeepsTheTopic) {
  // Both runs share this option, so the second one asks for the same topic by an id that does not
  // depend on the archive being given.
  std::string const select =
      " --select-issue " +
      CoordinationTopics::issueOf(Guid::parse("12628303-e7a2-4c5c-bc3c-fb088fd24077")).toString();
  ProgramRun const imported = run("--text --bcf-in '" + testCase("v2.1-Markup-user-assignment.bcf") + "'" +
                                  select + " '" + project().string() + "'");
  ASSERT_EQ(imported.exitCode, 0) << imported.err;
  // The doubled backslash stands for the four printed characters \x0A, not a line break. Ending
  // the text at "Navigator" shows that nothing follows the comment in the box.
  EXPECT_THAT(
      imported.out,
      HasSubstr(
          "Assigned issue\\x0Ajon.anders.sollien@catenda.no, 2017-05-22: Some comment text\n\nNavigator"));
  // This works because both runs open the same project file, and the store the first run left
  // beside it is found again.
  ProgramRun const later = run("--text" + select + " '" + project().string() + "'");
  ASSERT_EQ(later.exitCode, 0) << later.err;
  EXPECT_THAT(
      later.out,
      HasSubstr(
          "Assigned issue\\x0Ajon.anders.sollien@catenda.no, 2017-05-22: Some comment text\n\nNavigator"));
  // The node texts are compared with their exact case: Open and Error here, OPEN and ERROR in the
  // v3.0 cases above.
  EXPECT_THAT(
      later.out,
      HasSubstr("\n      Coordination \u00B7 Open\n        Error\n  >       Not in this project  <- "));
}

// --bcf-topic on an imported topic's row writes that topic again: its Guid, its comments and its
// viewpoints kept, the person's comment and status added, and it reads back so.
TEST_F(BcfImportCommandLineTest, AnImportedTopicIsWrittenAgainWithThePersonsCommentAndStatus) {
  Guid const topic = Guid::parse("7ddc3ef0-0ab7-43f1-918a-45e38b42369c");
  std::filesystem::path const out = project().parent_path() / "out";
  // This run only fills the store. The next one gets no archive, so the topic it writes, with its
  // comments and viewpoints, has to come from there.
  ASSERT_EQ(run("--text --bcf-in '" + testCase("v2.1-Markup-maximuminformation.bcf") + "' '" +
                project().string() + "'")
                .exitCode,
            0);
  ProgramRun const written =
      run("--bcf-topic " + CoordinationTopics::issueOf(topic).toString() +
          " --bcf-comment 'Duct moved up 200 mm' --bcf-status Resolved --user ana --bcf-out '" +
          out.string() + "' '" + project().string() + "'");
  ASSERT_EQ(written.exitCode, 0) << written.err;
  // The archive of a single topic is named after the topic's Guid, so its path is known before the
  // output is read.
  std::filesystem::path const archive = out / (topic.toString() + ".bcfzip");
  EXPECT_THAT(written.out, HasSubstr(archive.string()));
  bcf::BcfArchive const back = bcf::BcfArchiveReader::read(archive);
  ASSERT_EQ(back.topics.size(), 1U);
  bcf::BcfTopic const& again = back.topics[0];
  // The published archive is read with the same reader, so the comparisons below are between two
  // results of the same parsing.
  bcf::BcfTopic const original =
      bcf::BcfArchiveReader::read(testCase("v2.1-Markup-maximuminformation.bcf")).topics.at(0);
  EXPECT_EQ(again.guid, topic);
  EXPECT_EQ(again.topicStatus, "Resolved");
  EXPECT_EQ(again.modifiedAuthor, "ana");
  // The person's comment is the one extra, and it comes last: the loop compares the original
  // comments at their old positions, and back() is the new one. Asserting the size first keeps the
  // indexing in range.
  ASSERT_EQ(again.comments.size(), original.comments.size() + 1);
  for (std::size_t i = 0; i < original.comments.size(); ++i) {
    EXPECT_EQ(again.comments[i].guid, original.comments[i].guid);
    EXPECT_EQ(again.comments[i].text, original.comments[i].text);
  }
  EXPECT_EQ(again.comments.back().text, "Duct moved up 200 mm");
  EXPECT_EQ(again.comments.back().author, "ana");
  ASSERT_EQ(again.viewpoints.size(), original.viewpoints.size());
  for (std::size_t i = 0; i < original.viewpoints.size(); ++i) {
    EXPECT_EQ(again.viewpoints[i].guid, original.viewpoints[i].guid);
    EXPECT_EQ(again.viewpoints[i].selection, original.viewpoints[i].selection);
  }
}

// A topic made from a row is the person's: --user, else the login name (with neither $USER nor
// $LOGNAME set); it selects the row's object by its IFC Guid.
TEST_F(BcfImportCommandLineTest, ATopicOfARowIsWrittenByThePersonAndSelectsTheRowsObject) {
  std::filesystem::path const out = project().parent_path() / "topics";
  // The expected author is looked up by effective user id, independently of the environment.
  // getpwuid returns storage that a later call may overwrite; the name is copied into a string
  // when the cases are built.
  passwd const* const entry = ::getpwuid(::geteuid());
  ASSERT_NE(entry, nullptr);
  struct Case {
    std::string environment;
    std::string options;
    std::string author;
  };
  // In the first case USER is set to another name, so the test shows that --user wins over it. In
  // the second, env removes both variables and no option is given, which leaves only the login
  // name.
  for (Case const& c : {Case{"USER=someone", " --user ana", "ana"},
                        Case{"env -u USER -u LOGNAME", "", std::string(entry->pw_name)}}) {
    SCOPED_TRACE(c.author);
    // Emptied for each case, so that an archive from the round before cannot be taken for this
    // one's.
    std::filesystem::remove_all(out);
    // The fixture's run() cannot be used here, because the environment has to stand before the
    // program's name in the shell command.
    ProgramRun const written = test::runShell(
        c.environment + " '" + QOR_ISSUE_LOG_EXECUTABLE + "' --bcf-topic " + SmallProject::kIssue1 +
            c.options + " --bcf-out '" + out.string() + "' '" + project().string() + "'",
        out.parent_path() / "stdout.txt", out.parent_path() / "stderr.txt");
    ASSERT_EQ(written.exitCode, 0) << written.err;
    // The first line of the output is the path of the archive written; its name is not known
    // beforehand.
    std::filesystem::path const archive = written.out.substr(0, written.out.find('\n'));
    bcf::BcfArchive const back = bcf::BcfArchiveReader::read(archive);
    ASSERT_EQ(back.topics.size(), 1U);
    EXPECT_EQ(back.topics[0].creationAuthor, c.author);
    ASSERT_EQ(back.topics[0].viewpoints.size(), 1U);
    ASSERT_FALSE(back.topics[0].viewpoints[0].selection.empty());
    // Pipe P-1 carries an IFC Guid of its own in this project.
    EXPECT_EQ(back.topics[0].viewpoints[0].selection[0].ifcGuid, "0KkZ20so9BsO1d1hFcfLOl");
  }
}

// A refused archive is one line, exit code 2, and the project's store is not even made.
TEST_F(BcfImportCommandLineTest, ARefusedArchiveWritesNothing) {
  // The name has the right extension, so the refusal must come from the content.
  std::filesystem::path const archive = project().parent_path() / "report.bcf";
  std::ofstream(archive) << "not a zip";
  ProgramRun const result = run("--text --bcf-in '" + archive.string() + "' '" + project().string() + "'");
  EXPECT_EQ(result.exitCode, 2);
  // The whole error output is compared, so a second line or a further message would fail the test.
  EXPECT_EQ(result.err,
            "qor-issue-log: --bcf-in: " + archive.string() + ": not a zip archive (or one cut short)\n");
  EXPECT_EQ(result.out, "");
  // The store's name is the full project file name with the suffix appended, small.json.qorlog.
  // Its absence shows that the archive was refused before a store was created.
  EXPECT_FALSE(std::filesystem::exists(project().string() + ".qorlog"));
}

}  // namespace
}  // namespace qor::issuelog
