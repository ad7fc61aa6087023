#include "Generator/ProjectGenerator.h"
#include "IssueLog/HeadlessIssueLog.h"
#include "IssueLog/IssueLogPanel.h"
#include "NodeSearch.h"
#include "ProgramRun.h"
#include "ProjectFile/ProjectFileError.h"
#include "ProjectFile/ProjectFileLoader.h"
#include "ProjectStore/ProjectFileWriter.h"
#include "ProjectStore/ProjectOpener.h"
#include "ProjectStore/ProjectStoreError.h"
#include "ProjectStore/ProjectStoreRecorder.h"
#include "ProjectStore/SqliteProjectStore.h"
#include "QorIssueUi/Application/Log/Issue/RemoveIssues.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlMessageNodes.h"
#include "SmallProject.h"
#include "TestFolder.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>

namespace qor::issuelog {
namespace {

using test::contentOf;
using test::findByText;
using test::SmallProject;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The issues and clashes as the user sees them: the last digits of the Guid, "*" when unread.
std::vector<std::string> shown(ProjectFile const& file) {
  std::vector<std::string> lines;
  for (auto const& issue : file.issues) {
    // The text of a Guid has 36 characters, so substr(34) keeps the last two: an unread issue
    // ending in 0005 becomes "I05*", a read one "I05".
    lines.push_back("I" + issue.guid.toString().substr(34) + (issue.read ? "" : "*"));
  }
  if (file.collisionDetection) {
    for (auto const& run : file.collisionDetection->runs) {
      for (auto const& clash : run.clashes) {
        lines.push_back("C" + clash.guid.toString().substr(34) + (clash.read ? "" : "*"));
      }
    }
  }
  return lines;
}

class ProjectStoreTest : public ::testing::Test {
 protected:
  ProjectStoreTest() { std::ofstream(project(), std::ios::binary) << SmallProject::json(); }

  [[nodiscard]] std::filesystem::path project() const { return m_folder / "small.json"; }
  [[nodiscard]] std::filesystem::path store() const { return m_folder / "small.json.qorlog"; }
  [[nodiscard]] std::filesystem::path file(char const* name) const { return m_folder / name; }

  // Rewrites the project file with `from` replaced by `to` everywhere (a new export of the checks).
  void rewriteProject(std::string const& from, std::string const& to) {
    // Starts from the original JSON and not from the file on disk, so replacements of earlier
    // calls do not add up.
    std::string text = SmallProject::json();
    // The search goes on behind the inserted text, so a `to` that contains `from` cannot make it
    // loop for ever.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
      text.replace(at, from.size(), to);
    }
    text += "\n";  // another size, whatever the clock's resolution
    std::ofstream(project(), std::ios::binary | std::ios::trunc) << text;
  }

  // One session: the log on the opened project, recording to its store, `act`, a last idle step,
  // close.
  template <class Act>
  void session(Act act) {
    ProjectOpener::Opened opened = ProjectOpener::open(project());
    HeadlessIssueLog log(opened.file);
    log.panel().recordTo(opened.store, opened.newIssues, opened.notKept);
    act(log);
    // Commits what `act` changed after its own last idle step. The log and the opened project are
    // then destroyed, so a following open starts from the stored state.
    log.panel().idle();
  }

  // Changes the log in memory; the store gets the mark at the next idle step. A guid that is not
  // in the log changes nothing.
  static void markRead(HeadlessIssueLog& log, char const* guid) {
    for (auto const& issue : log.panel().store().issuesGet()) {
      if (issue->guid == SmallProject::guid(guid)) {
        log.panel().store().readStateSet({issue}, true);
      }
    }
  }

 private:
  test::TestFolder m_folder{"qor-project-store"};
};

TEST_F(ProjectStoreTest, TheFirstOpenImportsAndLaterOpensReadTheStoreNotTheFile) {
  ProjectOpener::Opened first = ProjectOpener::open(project());
  EXPECT_THAT(shown(first.file), ElementsAre("I01*", "I02", "I03*", "I04*", "C63*", "C64", "C65"));
  EXPECT_TRUE(first.store->keepsChanges());
  first.store.reset();
  ASSERT_TRUE(std::filesystem::exists(store()));

  // Same size and time, other bytes: the store is not asked to look at the file again.
  struct stat before {};
  ASSERT_EQ(::stat(project().c_str(), &before), 0);
  // This is no JSON, so the second open can succeed only by taking the project from the store.
  std::string garbage(static_cast<std::size_t>(before.st_size), '#');
  std::ofstream(project(), std::ios::binary | std::ios::trunc) << garbage;
  // Rewriting the file changed its modification time, so both times are put back to the
  // nanosecond; otherwise the file would count as changed.
  timespec const times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, project().c_str(), times, 0), 0);

  ProjectOpener::Opened again = ProjectOpener::open(project());
  EXPECT_THAT(shown(again.file), ElementsAre("I01*", "I02", "I03*", "I04*", "C63*", "C64", "C65"));
  EXPECT_EQ(again.file.name, "Small plant");
  EXPECT_EQ(again.file.objects.size(), 5U);
  EXPECT_EQ(again.file.issues[0].solvers, std::vector<std::string>{"Increase the diameter"});
  EXPECT_EQ(again.file.issues[0].notificationKind, 2);
  EXPECT_EQ(again.file.issues[3].objects.size(), 2U);
  EXPECT_EQ(again.file.issues[3].type, log::issue::Category::Type::Warning);
  // Nothing was merged, so there is nothing to announce as new.
  EXPECT_TRUE(again.newIssues.empty());
}

TEST_F(ProjectStoreTest, ReadMarksResolutionsArrivalsAndHiddenClashesSurviveReopening) {
  std::vector<Guid> arrived;
  session([&](HeadlessIssueLog& log) {
    markRead(log, SmallProject::kIssue3);
    log.panel().idle();
    // Resolved through the list's solver entry.
    ASSERT_TRUE(log.panel().selectIssue(SmallProject::guid(SmallProject::kIssue1)));
    log.panel().idle();
    ASSERT_NE(log.list.native->rightClick(0), nullptr);
    ASSERT_TRUE(
        log.list.native->chooseMenuEntry(log::issue::ui::ListControlMessageNodes::kMenuIdIssueSolver));
    log.panel().idle();
    ASSERT_EQ(log.panel().arrive(2), 2U);
    // The guids of the arrivals are not known beforehand, so they are read from the panel, in log
    // order: three remaining issues, then the two arrivals.
    for (auto const& issue : log.panel().store().issuesGet()) {
      arrived.push_back(issue->guid);
    }
    // Hidden through the clash tree's context menu.
    node::NodeInterface* const clash =
        findByText(*log.panel().panel().treeController()->filters().filterTree(), "P-2 crosses W-2");
    ASSERT_NE(clash, nullptr);
    ASSERT_NE(log.tree.native->rightClick(*clash), nullptr);
    // No idle step follows here; the one at the end of session() has to commit the arrivals and
    // the hidden clash.
    ASSERT_TRUE(log.tree.native->chooseMenuEntry(1));
  });
  // A failed ASSERT in the lambda leaves only the lambda, and the test goes on. This check keeps
  // arrived[3] and arrived[4] below within range.
  ASSERT_EQ(arrived.size(), 5U);

  ProjectOpener::Opened reopened = ProjectOpener::open(project());
  // I01 is gone because it was resolved, I03 has lost its star, and the arrivals follow the old
  // issues as unread. C64 is missing because it was hidden.
  std::vector<std::string> const expected{"I02",
                                          "I03",
                                          "I04*",
                                          "I" + arrived[3].toString().substr(34) + "*",
                                          "I" + arrived[4].toString().substr(34) + "*",
                                          "C63*",
                                          "C65"};
  EXPECT_EQ(shown(reopened.file), expected);
}

// A resolution undone after its commit: the issue is stored again, with its read mark, and is no
// longer a removed one (a later open and a merge of the file keep it).
TEST_F(ProjectStoreTest, AnUndoneRemovalIsStoredAgainAndForgottenAsRemoved) {
  session([&](HeadlessIssueLog& log) {
    ASSERT_TRUE(log.panel().selectIssue(SmallProject::guid(SmallProject::kIssue1)));
    log.panel().idle();
    ASSERT_NE(log.list.native->rightClick(0), nullptr);
    ASSERT_TRUE(
        log.list.native->chooseMenuEntry(log::issue::ui::ListControlMessageNodes::kMenuIdIssueSolver));
    log.panel().idle();
    log.panel().idle();  // committed
    ASSERT_EQ(log.panel().store().size(), 3U);
    ASSERT_TRUE(log.panel().undo());
    EXPECT_EQ(log.panel().store().size(), 4U);
  });
  ProjectOpener::Opened reopened = ProjectOpener::open(project());
  // Back at the end of the store (it came back last), read as it was.
  EXPECT_EQ(shown(reopened.file),
            (std::vector<std::string>{"I02", "I03*", "I04*", "I01", "C63*", "C64", "C65"}));
  EXPECT_FALSE(reopened.store->removed().contains(SmallProject::guid(SmallProject::kIssue1)));
}

// Read marks and removals made between the panel's construction and recordTo are recorded as
// those made after it are: each row done both ways, the reopened projects alike.
TEST_F(ProjectStoreTest, ChangesBeforeRecordingBeganAreRecordedAsThoseAfter) {
  using Act = std::function<void(HeadlessIssueLog&)>;
  auto const issue = [](HeadlessIssueLog& log, char const* guid) {
    for (auto const& stored : log.panel().store().issuesGet()) {
      if (stored->guid == SmallProject::guid(guid)) {
        return stored;
      }
    }
    return std::shared_ptr<log::issue::IssueInstance>();
  };
  auto const mark = [issue](char const* guid, bool read) -> Act {
    return [=](HeadlessIssueLog& log) { log.panel().store().readStateSet({issue(log, guid)}, read); };
  };
  auto const remove = [issue](char const* guid) -> Act {
    return [=](HeadlessIssueLog& log) { log.panel().store().issuesRemove({issue(log, guid)}); };
  };
  Act const removeAll = [](HeadlessIssueLog& log) { log.panel().store().removeAll(); };
  struct Case {
    char const* name;
    std::vector<Act> acts;
  };
  std::vector<Case> const cases{
      {"a mark", {mark(SmallProject::kIssue3, true)}},
      {"an unmark", {mark(SmallProject::kIssue2, false)}},
      {"a mark taken back", {mark(SmallProject::kIssue3, true), mark(SmallProject::kIssue3, false)}},
      {"marks on two", {mark(SmallProject::kIssue3, true), mark(SmallProject::kIssue2, false)}},
      {"a removal", {remove(SmallProject::kIssue1)}},
      {"a mark, then its removal", {mark(SmallProject::kIssue3, true), remove(SmallProject::kIssue3)}},
      {"all removed", {mark(SmallProject::kIssue3, true), removeAll}},
  };
  std::string const original = contentOf(project());
  for (Case const& row : cases) {
    SCOPED_TRACE(row.name);
    auto const reopened = [&](bool before) {
      std::filesystem::remove(store());
      std::ofstream(project(), std::ios::binary | std::ios::trunc) << original;
      (void)ProjectOpener::open(project());
      {
        ProjectOpener::Opened opened = ProjectOpener::open(project());
        HeadlessIssueLog log(opened.file);
        if (before) {
          for (Act const& act : row.acts) {
            act(log);
          }
        }
        log.panel().recordTo(opened.store, opened.newIssues, opened.notKept);
        if (!before) {
          for (Act const& act : row.acts) {
            act(log);
          }
        }
        log.panel().idle();
      }
      return shown(ProjectOpener::open(project()).file);
    };
    std::vector<std::string> const after = reopened(false);
    EXPECT_EQ(reopened(true), after);
  }
}

TEST_F(ProjectStoreTest, AChangedFileIsMergedIntoWhatTheUserDid) {
  session([](HeadlessIssueLog& log) {
    markRead(log, SmallProject::kIssue4);
    // Index 1 is I2; removing by its category takes I1 along, as both belong to it.
    log.panel().store().removeFromCategory(*log.panel().store().issuesGet()[1]->category);  // I1 and I2
  });
  // The checks ran again: I3 is gone, I5 is new, I1 and I2 (removed by the user) are still reported.
  rewriteProject(SmallProject::kIssue3, "22222222-0000-4000-8000-000000000005");

  ProjectOpener::Opened merged = ProjectOpener::open(project());
  // I4 keeps the user's read mark, I3 goes because the file no longer reports it, and I1 and I2 do
  // not come back although it still does. I5 is handed over separately in newIssues.
  EXPECT_THAT(shown(merged.file), ElementsAre("I04", "C63*", "C64", "C65"));
  ASSERT_EQ(merged.newIssues.size(), 1U);
  EXPECT_EQ(merged.newIssues[0].guid, SmallProject::guid("22222222-0000-4000-8000-000000000005"));

  // The new issue arrives in the panel and counts as new.
  HeadlessIssueLog log(merged.file);
  log.panel().recordTo(merged.store, merged.newIssues);
  // I4 from the merged file and I5 from newIssues, which recordTo brings into the panel.
  EXPECT_EQ(log.panel().store().size(), 2U);
  EXPECT_THAT(log.panel().title(), HasSubstr("1 new"));
}

TEST_F(ProjectStoreTest, ExportWritesTheLogWithItsReadStatesAndReadsBackTheSame) {
  session([](HeadlessIssueLog& log) {
    markRead(log, SmallProject::kIssue1);
    log.panel().arrive(1);
  });
  ProjectOpener::Opened opened = ProjectOpener::open(project());
  // Loaded from the store itself, so the export is compared with what was really kept and not with
  // the panel's memory.
  ProjectFile const stored = opened.store->load();
  ProjectFileWriter::write(stored, file("exported.json"));

  ProjectFile const exported = loadProjectFile(file("exported.json"));
  EXPECT_EQ(shown(exported), shown(stored));
  EXPECT_EQ(exported.issues[0].read, true);
  // The small project has four issues, so index 4 is the one that arrived during the session.
  EXPECT_EQ(exported.issues[4].objects, stored.issues[4].objects);
  EXPECT_EQ(exported.issues[0].solvers, stored.issues[0].solvers);
  EXPECT_EQ(exported.issues[1].time, stored.issues[1].time);
  // Written again from what it read, the file is the same: nothing was lost on the way.
  ProjectFileWriter::write(exported, file("again.json"));
  EXPECT_EQ(contentOf(file("again.json")), contentOf(file("exported.json")));
  for (auto const& entry : std::filesystem::directory_iterator(file(""))) {
    EXPECT_THAT(entry.path().filename().string(), ::testing::Not(HasSubstr(".writing-")));
  }
}

// An arrival goes into a store that was just imported, read back or merged at the very idle step
// it arrives in: every open knows the store's categories, so none is written twice.
TEST_F(ProjectStoreTest, ArrivalsAreCommittedAtTheirIdleStepAfterEveryKindOfOpen) {
  // The order makes the three kinds of open: the first pass finds no store and imports, the second
  // finds the store of the first, and the third finds a store and a changed file.
  for (char const* const open : {"import", "read", "merge"}) {
    SCOPED_TRACE(open);
    if (std::string_view(open) == "merge") {
      rewriteProject(SmallProject::kIssue3, "22222222-0000-4000-8000-000000000005");
    }
    ProjectOpener::Opened opened = ProjectOpener::open(project());
    // Declared before the log, because the callback keeps a reference to it.
    std::vector<std::string> faults;
    {
      // The inner block ends the log before the faults are checked, so a fault reported while it
      // closes counts as well.
      HeadlessIssueLog log(opened.file);
      log.panel().recordTo(opened.store, opened.newIssues, opened.notKept,
                           [&faults](std::string const& fault) { faults.push_back(fault); });
      // No idle step comes before the arrival, so the first commit after the open already has to
      // write new issues.
      ASSERT_EQ(log.panel().arrive(2), 2U);
      log.panel().idle();
      EXPECT_THAT(log.panel().status().text(), ::testing::Not(HasSubstr("could not be saved")));
    }
    EXPECT_THAT(faults, ::testing::IsEmpty());
  }
}

// Runs `sql` on the store file with SQLite itself, as an older program or a person would.
void runSql(std::filesystem::path const& store, char const* sql) {
  sqlite3* database = nullptr;
  ASSERT_EQ(sqlite3_open(store.c_str(), &database), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(database, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(database);
}

// An object's own IFC Guid is kept by the store: a later open, which reads the store, has it, and
// so does a store of the second version once a changed file brings it.
TEST_F(ProjectStoreTest, AnObjectsIfcGuidIsKeptInTheStore) {
  std::string const valve = R"("name": "Valve V-1", )";
  rewriteProject(valve, valve + R"("ifcGuid": "3D9pjHJ0HCnggyepvsht8s", )");
  auto ifcGuids = [](ProjectFile const& file) {
    std::vector<std::string> result;
    for (auto const& object : file.objects) {
      result.push_back(object.ifcGuid);
    }
    return result;
  };
  ProjectOpener::Opened first = ProjectOpener::open(project());
  EXPECT_THAT(ifcGuids(first.file), ElementsAre("", "", "3D9pjHJ0HCnggyepvsht8s", "", ""));
  first.store.reset();
  ProjectOpener::Opened again = ProjectOpener::open(project());
  EXPECT_THAT(ifcGuids(again.file), ElementsAre("", "", "3D9pjHJ0HCnggyepvsht8s", "", ""));
  again.store.reset();

  runSql(store(),
         "ALTER TABLE objects DROP COLUMN ifc_guid; DROP TABLE bcf_topics;"
         "UPDATE meta SET value = 2 WHERE key = 'schema_version'");
  rewriteProject(valve, valve + R"("ifcGuid": "0KkZ20so9BsO1d1hFcfLOl", )");
  ProjectOpener::Opened upgraded = ProjectOpener::open(project());
  EXPECT_THAT(ifcGuids(upgraded.file), ElementsAre("", "", "0KkZ20so9BsO1d1hFcfLOl", "", ""));
  upgraded.store.reset();
  EXPECT_THAT(ifcGuids(ProjectOpener::open(project()).file),
              ElementsAre("", "", "0KkZ20so9BsO1d1hFcfLOl", "", ""));
}

// A store of the first schema version (the same rows with a Guid index on the issues) opens,
// keeps its read marks, loses the index and takes new marks.
TEST_F(ProjectStoreTest, AStoreOfTheFirstVersionIsUpgradedWithItsReadMarks) {
  session([](HeadlessIssueLog& log) { markRead(log, SmallProject::kIssue4); });
  runSql(store(),
         "CREATE UNIQUE INDEX issues_by_guid ON issues(guid);"
         "ALTER TABLE objects DROP COLUMN ifc_guid; DROP TABLE bcf_topics;"
         "UPDATE meta SET value = 1 WHERE key = 'schema_version'");

  session([](HeadlessIssueLog& log) { markRead(log, SmallProject::kIssue1); });

  ProjectOpener::Opened reopened = ProjectOpener::open(project());
  EXPECT_THAT(shown(reopened.file), ElementsAre("I01", "I02", "I03*", "I04", "C63*", "C64", "C65"));
  auto& database = dynamic_cast<SqliteProjectStore&>(*reopened.store).database();
  EXPECT_EQ(database.integer("SELECT value FROM meta WHERE key = 'schema_version'"),
            SqliteProjectStore::kSchemaVersion);
  EXPECT_EQ(database.integer("SELECT count(*) FROM sqlite_schema WHERE name = 'issues_by_guid'"), 0);
}

// Commits find an issue's row by its Guid however the store was opened: imported, read back,
// opened without reading its issues, and after a commit that failed and was rolled back.
TEST_F(ProjectStoreTest, CommitsFindTheirRowsAfterEveryOpenAndAfterAFailedCommit) {
  auto readMark = [](char const* guid, bool read) {
    ProjectChanges changes;
    changes.issueReadStates.emplace_back(SmallProject::guid(guid), read);
    return changes;
  };
  ProjectOpener::open(project()).store->commit(readMark(SmallProject::kIssue1, true));  // imported
  ProjectOpener::open(project()).store->commit(readMark(SmallProject::kIssue3, true));  // read back
  {
    std::unique_ptr<SqliteProjectStore> unread =
        SqliteProjectStore::open(store(), SqliteProjectStore::Access::Write);
    ProjectChanges changes = readMark(SmallProject::kIssue4, true);
    changes.removedIssues.push_back(SmallProject::guid(SmallProject::kIssue2));
    unread->commit(changes);

    // An arrival under a Guid the store holds fails, and the whole commit with it, the removal
    // of I3 before it too.
    ProjectChanges clash = readMark(SmallProject::kIssue1, false);
    clash.removedIssues.push_back(SmallProject::guid(SmallProject::kIssue3));
    ProjectFile::Issue again = unread->load().issues.front();
    clash.addedIssues.push_back(again);
    EXPECT_THROW(unread->commit(clash), ProjectStoreError);
    // What the failed commit left behind must not send the next one to the wrong rows.
    unread->commit(readMark(SmallProject::kIssue3, false));
    ProjectChanges removal;
    removal.removedIssues.push_back(SmallProject::guid(SmallProject::kIssue4));
    unread->commit(removal);
  }
  ProjectOpener::Opened reopened = ProjectOpener::open(project());
  EXPECT_THAT(shown(reopened.file), ElementsAre("I01", "I03*", "C63*", "C64", "C65"));
  EXPECT_THAT(reopened.store->removed(),
              ::testing::UnorderedElementsAre(SmallProject::guid(SmallProject::kIssue2),
                                              SmallProject::guid(SmallProject::kIssue4)));
}

// Writes a generated project of `issues` issues to `path`.
void writeGenerated(std::filesystem::path const& path, std::size_t issues, std::uint64_t seed) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  GeneratorOptions options;
  options.issues = issues;
  options.seed = seed;
  writeGeneratedProject(out, options);
}

// The first import writes the rows while the file is read; it stores what reading the file first
// and writing it after stores, and the panel gets what the loader alone reads. Sizes around the
// batches the reader is given, and one of many batches.
TEST_F(ProjectStoreTest, AnImportWhileReadingStoresWhatReadingFirstStores) {
  for (std::size_t const issues : {0U, 1U, 511U, 512U, 1025U, 6000U}) {
    SCOPED_TRACE(issues);
    writeGenerated(project(), issues, issues + 3);
    std::filesystem::remove(store());
    std::filesystem::remove(file("plain.qorlog"));

    ProjectOpener::Opened const opened = ProjectOpener::open(project());
    ProjectFile const loaded = loadProjectFile(project());
    std::unique_ptr<SqliteProjectStore> const plain =
        SqliteProjectStore::create(file("plain.qorlog"), loaded, SourceStamp{});
    ProjectFileWriter::write(opened.store->load(), file("imported.json"));
    ProjectFileWriter::write(plain->load(), file("plain.json"));
    ProjectFileWriter::write(opened.file, file("opened.json"));
    ProjectFileWriter::write(loaded, file("loaded.json"));
    EXPECT_TRUE(contentOf(file("imported.json")) == contentOf(file("plain.json")));
    EXPECT_TRUE(contentOf(file("opened.json")) == contentOf(file("loaded.json")));
    EXPECT_EQ(opened.store->load().issues.size(), issues);
  }
}

// What the panel holds after it was built: every record as the store would keep it, in order.
std::vector<std::string> recordsOf(IssueLogPanel const& panel) {
  std::vector<std::string> lines;
  for (auto const& record : panel.store().issuesGet()) {
    ProjectFile::Issue const issue = ProjectStoreRecorder::issueOf(*record);
    std::string line = issue.guid.toString() + (issue.read ? " read " : " unread ") +
                       issue.system.toString() + issue.action.toString() + issue.message.toString() +
                       std::to_string(static_cast<int>(issue.type)) + " " + issue.text;
    for (Guid const& object : issue.objects) {
      line += " " + object.toString();
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

// The panel's text without the list's rows (their count stays). Where one object has two issues
// of the same check, which of them its row shows follows where their records happen to be
// allocated: the same in two builds of the panel only by chance, whichever way it is built.
std::string withoutListRows(std::string const& rendered) {
  std::size_t const list = rendered.find("\nList (");
  std::size_t const rows = rendered.find('\n', list + 1);
  std::size_t const extra = rendered.find("\nExtra info:");
  if (list == std::string::npos || rows == std::string::npos || extra == std::string::npos || extra < rows) {
    return rendered;
  }
  return rendered.substr(0, rows) + rendered.substr(extra);
}

// Read marks, removals, a clash read and one hidden, committed to the store of a generated project.
void changeStored(ProjectStore& store) {
  ProjectFile const stored = store.load();
  ProjectChanges changes;
  for (std::size_t i = 0; i < stored.issues.size(); ++i) {
    if (i % 7 == 3) {
      changes.removedIssues.push_back(stored.issues[i].guid);
    } else if (i % 5 == 1) {
      changes.issueReadStates.emplace_back(stored.issues[i].guid, !stored.issues[i].read);
    }
  }
  if (stored.collisionDetection && !stored.collisionDetection->runs.empty()) {
    auto const& clashes = stored.collisionDetection->runs.front().clashes;
    if (clashes.size() >= 2) {
      changes.hiddenClashes.push_back(clashes[0].guid);
      changes.clashReadStates.emplace_back(clashes[1].guid, !clashes[1].read);
    }
  }
  store.commit(changes);
}

// A later open whose rows are read while the panel makes their records shows what reading the
// store first and making the records after shows: the same records in the same order, the same
// tree, counts, list and status, the same read states for the recorder. Sizes around the
// batches the rows are handed over in, and several batches.
TEST_F(ProjectStoreTest, ALaterOpenReadWhileThePanelIsMadeShowsWhatReadingFirstShows) {
  constexpr std::size_t kBatch = SqliteProjectStore::kIssueBatch;
  for (std::size_t const issues :
       {std::size_t{0}, std::size_t{1}, kBatch - 1, kBatch, kBatch + 1, std::size_t{9000}}) {
    SCOPED_TRACE(issues);
    writeGenerated(project(), issues, issues + 11);
    std::filesystem::remove(store());
    changeStored(*ProjectOpener::open(project()).store);

    std::string const changed = contentOf(store());

    struct Seen {
      std::string rendered;
      std::vector<std::string> records;
      std::string stored;  // the store's project after the session
    };
    // One session on the store as changed above (a session's selection marks an issue read):
    // built, shown, the last issue's read state flipped, closed.
    auto const session = [&](ProjectOpener::Issues reading) {
      std::ofstream(store(), std::ios::binary | std::ios::trunc) << changed;
      ProjectOpener::Opened opened = ProjectOpener::open(project(), true, reading);
      if (reading == ProjectOpener::Issues::WithPanel) {
        EXPECT_TRUE(opened.file.issues.empty());
        EXPECT_TRUE(static_cast<bool>(opened.moreIssues));
      }
      Seen seen;
      {
        HeadlessIssueLog log(std::move(opened.file), opened.moreIssues);
        log.panel().recordTo(opened.store, opened.newIssues, opened.notKept);
        log.panel().idle();
        seen.rendered = withoutListRows(log.render());
        seen.records = recordsOf(log.panel());
        auto const records = log.panel().store().issuesGet();
        if (!records.empty()) {
          log.panel().store().readStateSet({records.back()}, !records.back()->read);
          log.panel().idle();
        }
      }
      ProjectFileWriter::write(opened.store->load(), file("stored.json"));
      seen.stored = contentOf(file("stored.json"));
      return seen;
    };
    Seen const readFirst = session(ProjectOpener::Issues::InFile);
    Seen const overlapped = session(ProjectOpener::Issues::WithPanel);
    EXPECT_EQ(overlapped.rendered, readFirst.rendered);
    EXPECT_TRUE(overlapped.records == readFirst.records);
    EXPECT_EQ(overlapped.records.size(), issues - (issues + 3) / 7);
    EXPECT_TRUE(overlapped.stored == readFirst.stored) << "the sessions kept different changes";
  }
}

// A panel whose issues fail to arrive halfway (a store found damaged) throws what the source
// threw and leaves nothing behind: no current store for the removal functions, no clash tree
// registered, and the next
// panel on the same project builds as if the first had never been tried.
TEST_F(ProjectStoreTest, APanelWhoseIssuesFailHalfwayLeavesNothingBehind) {
  ProjectFile const file = loadProjectFile(project());
  ASSERT_GE(file.issues.size(), 2U);
  ProjectFile sections = file;
  sections.issues.clear();
  IssueSource const failing = [&file](IssueBatchTaker const& take) {
    std::vector<ProjectFile::Issue> first{file.issues.front()};
    take(first);
    throw ProjectStoreError("small.json.qorlog", "the project database is damaged");
  };
  ASSERT_TRUE(file.collisionDetection.has_value());
  Guid const clashAction = file.collisionDetection->action;
  EXPECT_THROW(HeadlessIssueLog(sections, failing), ProjectStoreError);
  EXPECT_EQ(log::issue::currentStorage(), nullptr);
  // A clash tree left registered would send the next panel's clash events to the failed one.
  EXPECT_FALSE(log::issue::ui::UserControl::isActionTreeHandlerFactoryRegistered(clashAction));

  std::string const plain = HeadlessIssueLog(file).render();
  IssueSource const whole = [&file](IssueBatchTaker const& take) {
    std::vector<ProjectFile::Issue> all = file.issues;
    take(all);
  };
  EXPECT_EQ(HeadlessIssueLog(sections, whole).render(), plain);
}

// A panel that fails while a store's issues are still being read (its plug-ins or its controls
// cannot be made) ends the read on both threads instead of waiting for it, throws its own fault,
// leaves nothing behind, and leaves the store usable.
TEST_F(ProjectStoreTest, APanelThatFailsWhileTheStoreIsReadEndsTheReadAndLeavesNothingBehind) {
  // More batches than the reader may run ahead, so that it waits for the panel when it fails.
  constexpr std::size_t kIssues =
      9000 + SqliteProjectStore::kIssueBatch * SqliteProjectStore::kIssueBatchesAhead;
  writeGenerated(project(), kIssues, 5);
  std::filesystem::remove(store());
  (void)ProjectOpener::open(project());
  enum class Failing { Plugins, Controls };
  for (Failing const failing : {Failing::Plugins, Failing::Controls}) {
    for (bool const atOnce : {true, false}) {
      SCOPED_TRACE(std::string(failing == Failing::Plugins ? "plug-ins" : "controls") +
                   (atOnce ? ", at once" : ", after the first batch"));
      std::shared_ptr<SqliteProjectStore> const sqliteStore =
          SqliteProjectStore::open(store(), SqliteProjectStore::Access::Write);
      ProjectFile sections = sqliteStore->loadSections();
      std::atomic<std::size_t> batches = 0;
      IssueSource const reading = [&](IssueBatchTaker const& take) {
        sqliteStore->loadIssues([&](std::span<ProjectFile::Issue> batch) {
          ++batches;
          take(batch);
        });
      };
      auto const fail = [&](char const* what) {
        if (!atOnce) {
          while (batches == 0) {
            std::this_thread::yield();
          }
        }
        throw std::runtime_error(what);
      };
      std::string const expected = failing == Failing::Plugins ? "no plug-ins" : "no controls";
      try {
        if (failing == Failing::Plugins) {
          HeadlessIssueLog const log(sections, reading,
                                     [&](StatusLine&) -> std::vector<std::shared_ptr<plugin::BaseInterface>> {
                                       fail("no plug-ins");
                                       return {};
                                     });
        } else {
          IssueLogPanel const panel(sections, reading,
                                    IssueLogPanel::ControlsFactory([&]() -> IssueLogControls {
                                      fail("no controls");
                                      return {};
                                    }));
        }
        ADD_FAILURE() << "no fault";
      } catch (std::runtime_error const& error) {
        EXPECT_EQ(std::string(error.what()), expected);
      }
      EXPECT_EQ(log::issue::currentStorage(), nullptr);
      ASSERT_TRUE(sections.collisionDetection.has_value());
      EXPECT_FALSE(log::issue::ui::UserControl::isActionTreeHandlerFactoryRegistered(
          sections.collisionDetection->action));
      // The read ended early: fewer batches than the store holds were read.
      EXPECT_LT(batches, kIssues / SqliteProjectStore::kIssueBatch);
      EXPECT_EQ(sqliteStore->load().issues.size(), kIssues);
    }
  }
}

// The two reads of a later open answer what one load answers; a fault either side meets halfway
// ends both (the reading thread is joined, the store stays usable) and is thrown as it was.
TEST_F(ProjectStoreTest, TheIssuesReadInBatchesAreTheLoadsAndAFaultEitherSideEndsBoth) {
  writeGenerated(project(), 9000, 5);
  std::filesystem::remove(store());
  changeStored(*ProjectOpener::open(project()).store);
  std::unique_ptr<SqliteProjectStore> const sqliteStore =
      SqliteProjectStore::open(store(), SqliteProjectStore::Access::Write);

  ProjectFile batched = sqliteStore->loadSections();
  EXPECT_TRUE(batched.issues.empty());
  std::vector<std::size_t> sizes;
  sqliteStore->loadIssues([&](std::span<ProjectFile::Issue> batch) {
    sizes.push_back(batch.size());
    std::move(batch.begin(), batch.end(), std::back_inserter(batched.issues));
  });
  ProjectFile const whole = sqliteStore->load();
  ASSERT_FALSE(sizes.empty());
  for (std::size_t i = 0; i + 1 < sizes.size(); ++i) {
    EXPECT_EQ(sizes[i], SqliteProjectStore::kIssueBatch) << i;
  }
  EXPECT_EQ(sizes.size(),
            (whole.issues.size() + SqliteProjectStore::kIssueBatch - 1) / SqliteProjectStore::kIssueBatch);
  ProjectFileWriter::write(batched, file("batched.json"));
  ProjectFileWriter::write(whole, file("whole.json"));
  EXPECT_TRUE(contentOf(file("batched.json")) == contentOf(file("whole.json")));

  // The taker gives up, at the first batch and at the last.
  for (std::size_t const giveUpAt : {0U, 1U}) {
    std::size_t taken = 0;
    try {
      sqliteStore->loadIssues([&](std::span<ProjectFile::Issue>) {
        if (taken++ == giveUpAt) {
          throw std::runtime_error("the taker gave up");
        }
      });
      ADD_FAILURE() << "no fault";
    } catch (std::runtime_error const& error) {
      EXPECT_EQ(std::string(error.what()), "the taker gave up");
      EXPECT_EQ(dynamic_cast<ProjectStoreError const*>(&error), nullptr);
    }
    EXPECT_EQ(sqliteStore->load().issues.size(), whole.issues.size());
  }

  // A row after the first batch names no category: the batch before it is taken, then the store
  // is refused as load() refuses it.
  std::string const damagedRow = "(SELECT seq FROM issues ORDER BY seq LIMIT 1 OFFSET " +
                                 std::to_string(SqliteProjectStore::kIssueBatch * 3 / 2) + ")";
  sqliteStore->database().execute("UPDATE issues SET category = category + 1000000 WHERE seq = " +
                                  damagedRow);
  std::string expected;
  try {
    (void)sqliteStore->load();
  } catch (ProjectStoreError const& error) {
    expected = error.what();
  }
  EXPECT_THAT(expected, HasSubstr("the project database is damaged (an issue names no category)"));
  std::size_t taken = 0;
  try {
    sqliteStore->loadIssues([&](std::span<ProjectFile::Issue> batch) { taken += batch.size(); });
    ADD_FAILURE() << "no fault";
  } catch (ProjectStoreError const& error) {
    EXPECT_EQ(std::string(error.what()), expected);
  }
  EXPECT_EQ(taken, SqliteProjectStore::kIssueBatch);
  sqliteStore->database().execute("UPDATE issues SET category = category - 1000000 WHERE category > 1000000");
  ProjectChanges mark;
  mark.issueReadStates.emplace_back(whole.issues.back().guid, !whole.issues.back().read);
  sqliteStore->commit(mark);
  EXPECT_NE(sqliteStore->load().issues.back().read, whole.issues.back().read);
}

// The number a read gives each issue's category names it: equal numbers exactly for equal
// (system, action, message, type), in load() and in the batched read alike, also when the
// store's category ids are not the small ones it gives out (far apart and negative); both reads
// still answer the same issues then.
TEST_F(ProjectStoreTest, TheCategoryNumbersOfAReadNameTheIssuesCategories) {
  writeGenerated(project(), 6000, 5);
  std::filesystem::remove(store());
  (void)ProjectOpener::open(project());
  std::unique_ptr<SqliteProjectStore> const sqliteStore =
      SqliteProjectStore::open(store(), SqliteProjectStore::Access::Write);
  using Key = std::tuple<Guid, Guid, Guid, log::issue::Category::Type>;
  auto const checkNumbers = [](std::vector<ProjectFile::Issue> const& issues) {
    std::map<std::uint32_t, Key> keyOf;
    std::map<Key, std::uint32_t> numberOf;
    for (std::size_t i = 0; i < issues.size(); ++i) {
      ProjectFile::Issue const& issue = issues[i];
      ASSERT_NE(issue.categoryNumber, 0U) << "issue " << i;
      Key const key{issue.system, issue.action, issue.message, issue.type};
      EXPECT_EQ(keyOf.emplace(issue.categoryNumber, key).first->second, key) << "issue " << i;
      EXPECT_EQ(numberOf.emplace(key, issue.categoryNumber).first->second, issue.categoryNumber)
          << "issue " << i;
    }
    EXPECT_GT(numberOf.size(), 10U);
  };
  for (char const* ids : {"as the store gives them out", "far apart and negative"}) {
    SCOPED_TRACE(ids);
    ProjectFile const whole = sqliteStore->load();
    ProjectFile batched = sqliteStore->loadSections();
    sqliteStore->loadIssues([&](std::span<ProjectFile::Issue> batch) {
      std::move(batch.begin(), batch.end(), std::back_inserter(batched.issues));
    });
    checkNumbers(whole.issues);
    checkNumbers(batched.issues);
    ProjectFileWriter::write(batched, file("batched.json"));
    ProjectFileWriter::write(whole, file("whole.json"));
    EXPECT_TRUE(contentOf(file("batched.json")) == contentOf(file("whole.json")));
    EXPECT_EQ(whole.issues.size(), 6000U);
    std::string const renumbered = "CASE WHEN {} % 2 = 0 THEN -{} * 1000003 ELSE {} * 1000003 + 7 END";
    auto const of = [&renumbered](std::string const& column) {
      std::string text = renumbered;
      for (std::size_t at = text.find("{}"); at != std::string::npos; at = text.find("{}", at)) {
        text.replace(at, 2, column);
      }
      return text;
    };
    sqliteStore->database().execute("UPDATE categories SET id = " + of("id") +
                                    "; UPDATE issues SET category = " + of("category"));
  }
}

// A file found faulty after the import has written rows of it is refused as the loader alone
// refuses it, and leaves no store behind.
TEST_F(ProjectStoreTest, AFileFoundFaultyDuringTheImportLeavesNoStore) {
  writeGenerated(project(), 6000, 5);
  std::string const whole = contentOf(project());
  struct Case {
    char const* name;
    std::string text;
  };
  std::string notOurs = whole;
  notOurs.replace(notOurs.find("qor-issue-log"), 13, "qor-issue-lag");
  for (Case const& fault : {Case{"cut off in the issues", whole.substr(0, whole.size() * 2 / 3)},
                            Case{"not an issue-log file, said at its start", notOurs}}) {
    SCOPED_TRACE(fault.name);
    std::ofstream(project(), std::ios::binary | std::ios::trunc) << fault.text;
    std::string expected;
    try {
      (void)loadProjectFile(project());
    } catch (ProjectFileError const& error) {
      expected = error.what();
    }
    ASSERT_FALSE(expected.empty());
    try {
      (void)ProjectOpener::open(project());
      ADD_FAILURE() << "opened";
    } catch (ProjectFileError const& error) {
      EXPECT_EQ(std::string(error.what()), expected);
    }
    std::vector<std::string> left;
    for (auto const& entry : std::filesystem::directory_iterator(file(""))) {
      left.push_back(entry.path().filename().string());
    }
    EXPECT_THAT(left, ElementsAre("small.json"));
  }
  // A loader that fails before it reads anything (the file cannot be opened) must not leave the
  // import waiting for issues.
  ProjectFile loaded;
  EXPECT_THROW((void)SqliteProjectStore::createWhileLoading(
                   store(), SourceStamp{},
                   [](IssueFeed&) -> ProjectFile {
                     throw ProjectFileError("small.json", "", "cannot open the file: Permission denied");
                   },
                   loaded),
               ProjectFileError);
  EXPECT_FALSE(std::filesystem::exists(store()));
}

// A replace refused for an issue given twice leaves the store as it was, and the commits after
// it number and find their rows as before.
TEST_F(ProjectStoreTest, AReplaceThatFailsLeavesTheStoreAndLaterCommitsAsTheyWere) {
  ProjectOpener::Opened opened = ProjectOpener::open(project());
  ProjectFile twice = opened.store->load();
  twice.issues.push_back(twice.issues.front());
  EXPECT_THROW(opened.store->replace(twice, SourceStamp{}), ProjectStoreError);

  ProjectChanges changes;
  ProjectFile::Issue arrival = twice.issues.front();
  arrival.guid = SmallProject::guid("22222222-0000-4000-8000-000000000009");
  changes.addedIssues.push_back(arrival);
  changes.issueReadStates.emplace_back(SmallProject::guid(SmallProject::kIssue4), true);
  opened.store->commit(changes);
  opened.store.reset();

  EXPECT_THAT(shown(ProjectOpener::open(project()).file),
              ElementsAre("I01*", "I02", "I03*", "I04", "I09*", "C63*", "C64", "C65"));
}

TEST_F(ProjectStoreTest, AnIdleStepWithoutChangesWritesNothing) {
  ProjectOpener::Opened opened = ProjectOpener::open(project());
  // The opener returns the general store type; the cast gives access to the SQLite connection
  // whose change counter is read below.
  auto* const sqliteStore = dynamic_cast<SqliteProjectStore*>(opened.store.get());
  ASSERT_NE(sqliteStore, nullptr);
  HeadlessIssueLog log(opened.file);
  log.panel().recordTo(opened.store);
  // Lets anything still open from recordTo be written before the counter is read.
  log.panel().idle();
  // SQLite counts the rows inserted, updated or deleted through this connection since it was
  // opened, so an equal count means that the idle steps between changed no row.
  int const changes = sqlite3_total_changes(sqliteStore->database().handle());
  log.panel().idle();
  log.panel().idle();
  EXPECT_EQ(sqlite3_total_changes(sqliteStore->database().handle()), changes);
  markRead(log, SmallProject::kIssue4);
  log.panel().idle();
  // One read mark costs exactly one changed row: the idle step writes the difference and not the
  // whole log.
  EXPECT_EQ(sqlite3_total_changes(sqliteStore->database().handle()), changes + 1);
}

// A host that ends the process without taking the panel apart: the last changes are committed,
// the panel lets the store go (another open can take it while the panel still lives), and what
// changes afterwards is no longer recorded.
TEST_F(ProjectStoreTest, FinishingTheRecordingCommitsAndLetsTheStoreGo) {
  ProjectOpener::Opened opened = ProjectOpener::open(project());
  HeadlessIssueLog log(opened.file);
  log.panel().recordTo(opened.store, opened.newIssues, opened.notKept);
  markRead(log, SmallProject::kIssue3);
  log.panel().finishRecording();
  markRead(log, SmallProject::kIssue4);
  log.panel().idle();
  opened.store.reset();

  ProjectOpener::Opened const reopened = ProjectOpener::open(project());
  std::vector<std::string> const marks = shown(reopened.file);
  EXPECT_THAT(marks, ::testing::Contains("I03"));
  EXPECT_THAT(marks, ::testing::Contains("I04*"));
}

}  // namespace
}  // namespace qor::issuelog

namespace qor::issuelog {
namespace {

// A store whose commits fail (a full disk, say) while `failing` is set.
class FailingStore : public ProjectStore {
 public:
  bool failing = true;
  std::vector<ProjectChanges> committed;

  ProjectFile load() override { return {}; }
  std::optional<SourceStamp> source() override { return std::nullopt; }
  std::unordered_set<Guid> removed() override { return {}; }
  void replace(ProjectFile const& /*file*/, SourceStamp const& /*stamp*/) override {}
  void commit(ProjectChanges const& changes) override {
    if (failing) {
      throw ProjectStoreError(m_name, "the disk is full");
    }
    committed.push_back(changes);
  }
  [[nodiscard]] bool keepsChanges() const override { return true; }
  [[nodiscard]] std::string const& name() const override { return m_name; }

 private:
  std::string m_name = "full.qorlog";
};

// The status line says that changes are not being kept for as long as that is so (later
// messages do not hide it), and when saving works again.
TEST_F(ProjectStoreTest, WhileCommitsFailTheStatusLineSaysChangesAreNotKeptUntilOneSucceeds) {
  HeadlessIssueLog log(loadProjectFile(project()));
  auto const store = std::make_shared<FailingStore>();
  log.panel().recordTo(store);

  markRead(log, SmallProject::kIssue3);
  log.panel().idle();
  std::string const notKept =
      "Changes could not be saved: full.qorlog: the disk is full - they are kept in this window only until "
      "saving works again";
  EXPECT_THAT(log.panel().status().text(), HasSubstr(notKept));

  log.panel().status().messageSet("New issue needs attention");
  markRead(log, SmallProject::kIssue1);
  log.panel().idle();
  EXPECT_THAT(log.panel().status().text(), HasSubstr(notKept));
  EXPECT_THAT(log.panel().status().text(), HasSubstr("New issue needs attention"));

  store->failing = false;
  log.panel().idle();
  EXPECT_THAT(log.panel().status().text(), ::testing::Not(HasSubstr("could not be saved")));
  EXPECT_THAT(log.panel().status().text(), HasSubstr("Saving works again: the changes were saved"));
  ASSERT_EQ(store->committed.size(), 1U);
  EXPECT_EQ(store->committed[0].issueReadStates.size(), 2U);
}

}  // namespace
}  // namespace qor::issuelog
