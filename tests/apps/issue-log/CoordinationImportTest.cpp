/*
 * Runs the import of BCF topics against a real project store in a temporary folder, opening the
 * project afresh for each stage. Each opening yields a store and an in-memory project file; the
 * import gets both, so the tests can compare what the store keeps with the issues shown in the
 * file. Changes by the user, such as a read mark or a removed issue, are committed to the store
 * directly, and a later opening must reflect them.
 */
#include "Bcf/CoordinationImport.h"

#include "Bcf/CoordinationTopics.h"
#include "ProjectStore/ProjectOpener.h"
#include "QorIssueUi/Bcf/BcfArchiveReader.h"
#include "SmallProject.h"
#include "TestFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace qor::issuelog {
namespace {

using test::SmallProject;

// Takes the first topic of the archive; at(0) throws if there is none, so a wrong archive fails
// the test at once.
bcf::BcfTopic maximumInformation() {
  return bcf::BcfArchiveReader::read(std::filesystem::path(QOR_BCF_TEST_CASES_DIR) /
                                     "v2.1-Markup-maximuminformation.bcf")
      .topics.at(0);
}

// Finds the issue made for a topic, whose Guid is derived from the topic's through
// CoordinationTopics::issueOf. The pointer leads into file.issues, so use it before that list
// changes; null means the topic has no issue there.
ProjectFile::Issue const* issueOf(ProjectFile const& file, Guid const& topic) {
  for (auto const& issue : file.issues) {
    if (issue.guid == CoordinationTopics::issueOf(topic)) {
      return &issue;
    }
  }
  return nullptr;
}

class CoordinationImportTest : public ::testing::Test {
 protected:
  // The temporary stream closes at the end of the statement, so the project is completely written
  // before a test opens it.
  CoordinationImportTest() { std::ofstream(project(), std::ios::binary) << SmallProject::json(); }
  [[nodiscard]] std::filesystem::path project() const { return m_folder / "small.json"; }

 private:
  test::TestFolder m_folder{"qor-coordination-import"};
};

// Imported, read, imported again with a new comment and an older copy: one topic, every comment
// once, the read mark kept; a later open without an archive shows it all the same.
TEST_F(CoordinationImportTest, ReimportMergesByTopicGuidAndKeepsTheReadState) {
  bcf::BcfTopic const first = maximumInformation();
  {
    ProjectOpener::Opened opened = ProjectOpener::open(project());
    EXPECT_EQ(CoordinationImport::apply(*opened.store, opened.file, {first}).notKept, std::nullopt);
    ASSERT_NE(issueOf(opened.file, first.guid), nullptr);
    EXPECT_FALSE(issueOf(opened.file, first.guid)->read);
    ProjectChanges changes;
    // The read mark is stored under the issue's Guid, not the topic's.
    changes.issueReadStates.emplace_back(CoordinationTopics::issueOf(first.guid), true);
    opened.store->commit(changes);
  }
  bcf::BcfTopic newer = first;
  newer.modifiedDate = "2030-01-01T00:00:00Z";
  newer.title = "Maximum Content, revised";
  bcf::BcfTopic::Comment reply = first.comments.front();
  // The reply starts as a copy of the first comment, so it needs a Guid of its own to count as a
  // new one.
  reply.guid = Guid::generated();
  reply.text = "Fixed on site.";
  newer.comments.push_back(reply);
  bcf::BcfTopic older = first;
  older.title = "An older title";
  older.modifiedDate = "2000-01-01T00:00:00Z";
  {
    ProjectOpener::Opened opened = ProjectOpener::open(project());
    EXPECT_EQ(CoordinationImport::apply(*opened.store, opened.file, {newer}).notKept, std::nullopt);
    // The copy dated 2000 is applied last yet must not win: the title of 2030 and the added reply
    // are expected below.
    EXPECT_EQ(CoordinationImport::apply(*opened.store, opened.file, {older}).notKept, std::nullopt);
    ASSERT_EQ(opened.store->bcfTopics().size(), 1U);
  }
  ProjectOpener::Opened opened = ProjectOpener::open(project());
  std::size_t const issues = opened.file.issues.size();
  // With no new topics, the import still returns the stored one and adds its issue to the opened
  // file, hence one issue more than before.
  EXPECT_EQ(CoordinationImport::apply(*opened.store, opened.file, {}).topics.size(), 1U);
  EXPECT_EQ(opened.file.issues.size(), issues + 1);
  ASSERT_NE(issueOf(opened.file, first.guid), nullptr);
  EXPECT_TRUE(issueOf(opened.file, first.guid)->read);
  std::vector<StoredBcfTopic> const stored = opened.store->bcfTopics();
  ASSERT_EQ(stored.size(), 1U);
  bcf::BcfTopic const kept = bcf::BcfArchiveReader::readBytes("kept", stored[0].archive).topics.at(0);
  EXPECT_EQ(kept.title, "Maximum Content, revised");
  ASSERT_EQ(kept.comments.size(), first.comments.size() + 1);
  EXPECT_EQ(kept.comments.back().text, "Fixed on site.");
  EXPECT_EQ(kept.viewpoints.size(), first.viewpoints.size());
}

// A topic's issue removed by the user takes the topic out of the store.
TEST_F(CoordinationImportTest, RemovingATopicsIssueRemovesTheTopic) {
  bcf::BcfTopic const topic = maximumInformation();
  {
    ProjectOpener::Opened opened = ProjectOpener::open(project());
    (void)CoordinationImport::apply(*opened.store, opened.file, {topic});
    ProjectChanges changes;
    // Only the issue is named here; the store has to find the topic that belongs to it.
    changes.removedIssues.push_back(CoordinationTopics::issueOf(topic.guid));
    opened.store->commit(changes);
  }
  ProjectOpener::Opened opened = ProjectOpener::open(project());
  EXPECT_TRUE(opened.store->bcfTopics().empty());
}

}  // namespace
}  // namespace qor::issuelog
