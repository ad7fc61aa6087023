/*
 * Checks how BCF topics, read from published test archives, turn into entries of a project. A
 * variant of the small project is prepared so that two of its pipes match components selected in
 * one of the archives. One test resolves a topic's selection to project objects; the other adds
 * topics repeatedly, checks the resulting issues and sends the project through the writer and the
 * parser.
 */
#include "Bcf/CoordinationTopics.h"

#include "ProjectFile/ProjectFileLoader.h"
#include "ProjectStore/ProjectFileWriter.h"
#include "QorIssueUi/Bcf/BcfArchiveReader.h"
#include "QorIssueUi/Bcf/IfcGuid.h"
#include "SmallProject.h"
#include "TestFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace qor::issuelog {
namespace {

using test::SmallProject;
using ::testing::ElementsAre;

std::filesystem::path testCase(char const* name) {
  return std::filesystem::path(QOR_BCF_TEST_CASES_DIR) / name;
}

// The small project with two objects of the published component-selection case: Pipe P-1 by
// an ifcGuid of its own, Pipe W-1 by its Guid, whose IFC form is the case's second component.
ProjectFile projectWithSelectedObjects() {
  std::string text = SmallProject::json();
  std::string const pipe = R"("name": "Pipe P-1", )";
  // If the fixture lost this text, find would give npos and replace would throw std::out_of_range,
  // rather than leave the pipe without its ifcGuid.
  text.replace(text.find(pipe), pipe.size(), pipe + R"("ifcGuid": "0KkZ20so9BsO1d1hFcfLOl", )");
  std::string const w1 = "33333333-0000-4000-8000-000000000054";
  std::string const selected = bcf::IfcGuid::toGuid("1XbKhGD91DvhOpYZbhzGTI")->toString();
  // Every mention of the Guid is replaced, so that references to the pipe follow its new Guid.
  for (std::size_t at = text.find(w1); at != std::string::npos; at = text.find(w1, at)) {
    text.replace(at, w1.size(), selected);
  }
  return parseProjectFile(text, "small.json");
}

// Names come in the order of the Guids given, not of the project's list. A Guid that no project
// object has is dropped silently, so an empty result does not prove that the list of Guids was
// empty.
std::vector<std::string> namesOf(ProjectFile const& project, std::vector<Guid> const& objects) {
  std::vector<std::string> names;
  for (Guid const& guid : objects) {
    for (auto const& object : project.objects) {
      if (object.guid == guid) {
        names.push_back(object.name);
      }
    }
  }
  return names;
}

TEST(CoordinationTopicsTest, ATopicsObjectsAreThoseItsViewpointsSelectByIfcGuid) {
  ProjectFile const project = projectWithSelectedObjects();
  for (char const* file :
       {"v2.1-Visualization-component-selection.bcf", "v3.0-Visualization-component-selection.bcf"}) {
    SCOPED_TRACE(file);
    bcf::BcfArchive const archive = bcf::BcfArchiveReader::read(testCase(file));
    ASSERT_EQ(archive.topics.size(), 1U);
    std::vector<Guid> const objects = CoordinationTopics::objectsOf(archive.topics[0], project);
    if (std::string(file).starts_with("v3.0")) {
      // ElementsAre also fixes the order. P-1 is matched through its own ifcGuid, W-1 through its
      // Guid converted to the IFC form.
      EXPECT_THAT(namesOf(project, objects), ElementsAre("Pipe P-1", "Pipe W-1"));
    } else {
      // The 2.1 case selects other objects: none of this project.
      EXPECT_THAT(objects, ::testing::IsEmpty());
    }
  }
}

// The entries made for the topics form a valid project file (every Guid once, every reference
// defined), and adding topics again adds only those not there yet.
TEST(CoordinationTopicsTest, TopicsBecomeIssuesOfAValidProjectOnlyOnce) {
  test::TestFolder folder{"qor-coordination"};
  ProjectFile project = projectWithSelectedObjects();
  std::size_t const issuesBefore = project.issues.size();
  std::vector<bcf::BcfTopic> topics;
  for (char const* file :
       {"v3.0-Visualization-component-selection.bcf", "v3.0-Markup-minimum-information.bcf",
        "v2.1-Markup-related-topics-with-both-topics-in-the-same-file.bcf"}) {
    // The loop keeps the returned archive alive while it runs, so its topics can be moved out. The
    // order of the files matters, since the checks below pick topics and issues by index.
    for (auto& topic : bcf::BcfArchiveReader::read(testCase(file)).topics) {
      topics.push_back(std::move(topic));
    }
  }
  ASSERT_EQ(topics.size(), 4U);
  // Two first; then all four, the two known ones ahead of the new ones; then all four again.
  CoordinationTopics::addTo(project, std::vector<bcf::BcfTopic>(topics.begin(), topics.begin() + 2));
  ASSERT_EQ(project.issues.size(), issuesBefore + 2);
  CoordinationTopics::addTo(project, topics);
  // Four topics are passed but two are already there, so the count grows from 2 to 4 added issues,
  // not to 6.
  ASSERT_EQ(project.issues.size(), issuesBefore + 4);
  CoordinationTopics::addTo(project, topics);
  ASSERT_EQ(project.issues.size(), issuesBefore + 4);

  ProjectFile::Issue const& selection = project.issues[issuesBefore];
  // New issues are appended in the order of the topics, so issuesBefore is the position of
  // topics[0], issuesBefore + 1 that of topics[1].
  EXPECT_EQ(selection.guid, CoordinationTopics::issueOf(topics[0].guid));
  EXPECT_EQ(selection.type, log::issue::Category::Type::Warning);
  EXPECT_THAT(namesOf(project, selection.objects), ElementsAre("Pipe P-1", "Pipe W-1"));
  ProjectFile::Issue const& minimum = project.issues[issuesBefore + 1];
  EXPECT_EQ(minimum.type, log::issue::Category::Type::Error);
  // As namesOf drops unknown Guids, this match also shows that the object is defined in
  // project.objects.
  EXPECT_THAT(namesOf(project, minimum.objects), ElementsAre("Minimum information"));
  // Gives the name behind a reference, or an empty string if the list lacks the Guid, so a
  // dangling reference fails the comparison.
  auto nameOf = [&](auto const& list, Guid const& guid) {
    for (auto const& entry : list) {
      if (entry.guid == guid) {
        return entry.name;
      }
    }
    return std::string();
  };
  EXPECT_EQ(nameOf(project.systems, selection.system), "Coordination \u00B7 OPEN");
  EXPECT_EQ(nameOf(project.actions, selection.action), "WARNING");
  // The spelling of the status is kept: "Open" here and "OPEN" above give systems with different
  // names.
  EXPECT_EQ(nameOf(project.systems, project.issues[issuesBefore + 2].system), "Coordination \u00B7 Open");

  std::filesystem::path const written = folder.path() / "with-topics.json";
  ProjectFileWriter::write(project, written);
  std::ifstream in(written, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // Parsing the written file is the validity check; the equal count shows that no issue was lost
  // on the way.
  ProjectFile const again = parseProjectFile(text.str(), "with-topics.json");
  EXPECT_EQ(again.issues.size(), project.issues.size());
}

}  // namespace
}  // namespace qor::issuelog
