// qor-issue-log --bcf-node: every topic of a tree node in one archive, run as a user would.

#include "../bcf/BcfArchiveContents.h"
#include "../bcf/XmlSchemaCheck.h"
#include "ProgramRun.h"
#include "QorIssueUi/Bcf/BcfArchiveReader.h"
#include "QorIssueUi/Bcf/BcfPlugin.h"
#include "SmallProject.h"
#include "TestFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace qor::issuelog {
namespace {

using test::ProgramRun;
using test::SmallProject;
using ::testing::HasSubstr;
using ::testing::StartsWith;

std::string testCase(char const* name) {
  return (std::filesystem::path(QOR_BCF_TEST_CASES_DIR) / name).string();
}

// The archives whose topics (all "Open") the node of imported topics holds: six topics, one of
// them selecting Pipe P-1 by its IFC Guid, two that relate to each other, comments and several
// viewpoints among them.
constexpr std::array<char const*, 4> kImported{
    "v2.1-Markup-maximuminformation.bcf", "v2.1-Markup-user-assignment.bcf",
    "v2.1-Visualization-component-selection.bcf",
    "v2.1-Markup-related-topics-with-both-topics-in-the-same-file.bcf"};

class BcfNodeCommandLineTest : public ::testing::Test {
 protected:
  BcfNodeCommandLineTest() {
    std::string text = SmallProject::json();
    std::string const pipe = R"("name": "Pipe P-1", )";
    text.replace(text.find(pipe), pipe.size(), pipe + R"("ifcGuid": "0KkZ20so9BsO1d1hFcfLOl", )");
    std::ofstream(project(), std::ios::binary) << text;
  }

  [[nodiscard]] std::filesystem::path project() const { return m_folder / "small.json"; }
  [[nodiscard]] std::filesystem::path out() const { return m_folder / "out"; }

  ProgramRun run(std::string const& arguments) const {
    return test::runShell(std::string("'") + QOR_ISSUE_LOG_EXECUTABLE + "' " + arguments + " --bcf-out '" +
                              out().string() + "' '" + project().string() + "'",
                          m_folder / "stdout.txt", m_folder / "stderr.txt");
  }

  // Every markup and viewpoint of the archive against the 2.1 schemas; empty when all validate.
  [[nodiscard]] std::string schemaProblems(std::filesystem::path const& archive) const {
    bcf::test::BcfArchiveContents const contents(archive);
    std::filesystem::path const schemas = bcf::test::XmlSchemaCheck::schemaFolder() / "v2.1";
    std::string problems;
    for (std::string const& name : contents.names()) {
      std::filesystem::path schema;
      if (name == "bcf.version") {
        schema = schemas / "version.xsd";
      } else if (name.ends_with("/markup.bcf")) {
        schema = schemas / "markup.xsd";
      } else if (name.ends_with(".bcfv")) {
        schema = schemas / "visinfo.xsd";
      } else {
        problems += name + ": not an entry of a 2.1 archive\n";
        continue;
      }
      if (std::string const found =
              bcf::test::XmlSchemaCheck::problems(contents.entry(name), schema, m_folder.path());
          !found.empty()) {
        problems += name + ": " + found;
      }
    }
    return problems;
  }

 private:
  test::TestFolder m_folder{"qor-issue-log-bcf-node"};
};

// The node of imported topics gives each topic once (a topic selecting several objects has a row
// per object), with its Guid, fields, comments and viewpoints, plus the person's comment; the
// archive validates and reads back so in the importer.
TEST_F(BcfNodeCommandLineTest, ANodeOfImportedTopicsIsWrittenAgainWholeAndReadsBackEqual) {
  std::map<Guid, bcf::BcfTopic> originals;
  for (char const* name : kImported) {
    ASSERT_EQ(run("--text --bcf-in '" + testCase(name) + "'").exitCode, 0) << name;
    for (bcf::BcfTopic const& topic : bcf::BcfArchiveReader::read(testCase(name)).topics) {
      originals.emplace(topic.guid, topic);
    }
  }
  ASSERT_EQ(originals.size(), 6U);
  ProgramRun const written = run(
      "--bcf-node 'Small plant/Coordination \u00B7 Open' --bcf-comment 'Seen in the plant room' --user ana");
  ASSERT_EQ(written.exitCode, 0) << written.err;
  EXPECT_EQ(written.err, "");
  std::filesystem::path const archive = written.out.substr(0, written.out.find('\n'));
  EXPECT_EQ(written.out, archive.string() + "\n");
  EXPECT_EQ(archive.parent_path(), out());
  EXPECT_THAT(archive.filename().string(), StartsWith("topics-"));
  EXPECT_EQ(schemaProblems(archive), "");

  std::vector<bcf::BcfTopic> const back = bcf::BcfArchiveReader::read(archive).topics;
  ASSERT_EQ(back.size(), originals.size());
  for (bcf::BcfTopic const& again : back) {
    auto const found = originals.find(again.guid);
    ASSERT_NE(found, originals.end()) << again.guid.toString();
    bcf::BcfTopic const& original = found->second;
    SCOPED_TRACE(original.title);
    EXPECT_EQ(again.title, original.title);
    EXPECT_EQ(again.description, original.description);
    // The writer gives a topic without a status the default one, as the importer shows it.
    EXPECT_EQ(again.topicStatus,
              original.topicStatus.empty() ? std::string(bcf::kDefaultTopicStatus) : original.topicStatus);
    EXPECT_EQ(again.relatedTopics, original.relatedTopics);
    ASSERT_EQ(again.comments.size(), original.comments.size() + 1);
    for (std::size_t i = 0; i < original.comments.size(); ++i) {
      EXPECT_EQ(again.comments[i].guid, original.comments[i].guid);
      EXPECT_EQ(again.comments[i].text, original.comments[i].text);
      EXPECT_EQ(again.comments[i].author, original.comments[i].author);
    }
    EXPECT_EQ(again.comments.back().text, "Seen in the plant room");
    EXPECT_EQ(again.comments.back().author, "ana");
    ASSERT_EQ(again.viewpoints.size(), original.viewpoints.size());
    for (std::size_t i = 0; i < original.viewpoints.size(); ++i) {
      EXPECT_EQ(again.viewpoints[i].guid, original.viewpoints[i].guid);
      EXPECT_EQ(again.viewpoints[i].selection, original.viewpoints[i].selection);
      EXPECT_EQ(again.viewpoints[i].coloring, original.viewpoints[i].coloring);
    }
  }
}

// A node of this project's issues: a new topic per row, as "Create BCF topic" makes it for the row.
// The export reads the rows and marks none of them read (V-1's message stays unread).
TEST_F(BcfNodeCommandLineTest, ANodeOfThisProjectsIssuesGivesANewTopicPerRow) {
  // The first open reads the issue it selects; what a later open shows is the comparison.
  ASSERT_EQ(run("--text").exitCode, 0);
  ProgramRun const before = run("--text");
  ASSERT_EQ(before.exitCode, 0) << before.err;
  ProgramRun const written = run("--bcf-node 'Small plant/HS-01/Pipe sizing' --user ana");
  ASSERT_EQ(written.exitCode, 0) << written.err;
  ProgramRun const after = run("--text");
  EXPECT_EQ(after.out, before.out);
  EXPECT_THAT(after.out, HasSubstr("*Preset calculated [1]*"));
  std::filesystem::path const archive = written.out.substr(0, written.out.find('\n'));
  EXPECT_EQ(schemaProblems(archive), "");
  std::vector<bcf::BcfTopic> const back = bcf::BcfArchiveReader::read(archive).topics;
  // The node's rows: Pipe P-1, Pipe P-2 (errors) and Valve V-1 (a message).
  std::map<std::string, std::string> byDescription;
  for (bcf::BcfTopic const& topic : back) {
    EXPECT_EQ(topic.creationAuthor, "ana");
    ASSERT_EQ(topic.viewpoints.size(), 1U);
    ASSERT_FALSE(topic.viewpoints[0].selection.empty());
    byDescription.emplace(topic.description, topic.viewpoints[0].selection[0].authoringToolId);
  }
  EXPECT_EQ(byDescription,
            (std::map<std::string, std::string>{{"2.1 m/s in P-1", "33333333-0000-4000-8000-000000000051"},
                                                {"1.9 m/s in P-2", "33333333-0000-4000-8000-000000000052"},
                                                {"V-1: preset 3", "33333333-0000-4000-8000-000000000053"}}));
  EXPECT_EQ(back.size(), 3U);
}

// A node that is not there, shows no rows or offers no topic (the clash tree) is one line and exit
// code 2; nothing is written.
TEST_F(BcfNodeCommandLineTest, ANodeThatIsNotThereShowsNoRowsOrOffersNoTopicWritesNothing) {
  struct Case {
    std::string arguments;
    std::string line;
  };
  std::string const source = "qor-issue-log: " + project().string() + ": --bcf-node: ";
  for (Case const& c :
       {Case{"--bcf-node 'Small plant/HS-01/Nothing here'",
             source + "the tree has no node \"Small plant/HS-01/Nothing here\" (give the texts without their "
                      "counts, from the top node down)\n"},
        Case{"--bcf-node 'HS-01/Pipe sizing'",
             source + "the tree has no node \"HS-01/Pipe sizing\" (give the texts without their counts, "
                      "from the top node down)\n"},
        Case{"--bcf-node 'Small plant/HS-01' --search 'no such text'",
             source + "no row of the node matches the search\n"},
        Case{"--bcf-node 'Collision detection/Ducts against pipes'",
             source + "the rows of this node offer no BCF topic\n"},
        Case{"--bcf-node 'Small plant//HS-01'",
             "qor-issue-log: --bcf-node: \"Small plant//HS-01\" names an empty node (expected NAME/NAME/..., "
             "the tree's texts from the top)\n"}}) {
    SCOPED_TRACE(c.arguments);
    ProgramRun const result = run(c.arguments);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err, c.line);
    EXPECT_EQ(result.out, "");
    EXPECT_FALSE(std::filesystem::exists(out()) && !std::filesystem::is_empty(out()));
  }
}

}  // namespace
}  // namespace qor::issuelog
