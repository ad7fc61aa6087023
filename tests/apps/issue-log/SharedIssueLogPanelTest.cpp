// The panel on a shared project: what another session commits shows at the panel's idle step
// as an ordinary store change, what the panel does reaches the other session, and the status
// line follows the connection.

#include "IssueLog/HeadlessIssueLog.h"
#include "ProjectFile/ProjectFileLoader.h"
#include "ProjectStore/PostgresProjectStore.h"
#include "ProjectStore/ProjectStoreError.h"
#include "ProjectStore/ProjectStoreRecorder.h"
#include "ProjectStore/SharedProjectOpener.h"
#include "Qor/TestSupport/Pg/PgTestServer.h"
#include "QorIssueUi/Qor/Postgres/PgConnection.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlMessageNodes.h"
#include "SmallProject.h"
#include "TestFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

namespace qor::issuelog {
namespace {

using test::SmallProject;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using MessageNodes = log::issue::ui::ListControlMessageNodes;

constexpr char const* kArrival = "44444444-0000-4000-8000-000000000001";

class SharedIssueLogPanelTest : public ::testing::Test {
 protected:
  SharedIssueLogPanelTest() : SharedIssueLogPanelTest(qor::test::PgTestServer::suite()) {}
  explicit SharedIssueLogPanelTest(qor::test::PgTestServer& server) : m_database(server) {
    m_anna = open("anna");
    m_anna->replace(parseProjectFile(SmallProject::json(), "small.json"), {});
    m_log = std::make_unique<HeadlessIssueLog>(m_anna->load());
    m_log->tree.native->contractCheckSet(true);
    m_log->panel().recordTo(m_anna);
    m_bob = open("bob");
    (void)m_bob->load();
  }
  ~SharedIssueLogPanelTest() override { m_log.reset(); }

  std::shared_ptr<PostgresProjectStore> open(std::string const& person) {
    return PostgresProjectStore::open({m_database.conninfo(), person, m_folder / (person + ".outbox")});
  }
  IssueLogPanel& panel() { return m_log->panel(); }
  bool storeHolds(char const* guid) {
    for (auto const& issue : panel().store().issuesGet()) {
      if (issue->guid == Guid::parse(guid)) {
        return true;
      }
    }
    return false;
  }
  // Idle steps until `done` (or ten seconds: a fault, not a speed limit).
  bool idleUntil(std::function<bool()> const& done) {
    auto const until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < until) {
      panel().idle();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
  }
  std::int64_t commitsOf(std::string const& person) {
    return postgres::PgConnection(m_database.conninfo())
        .query("SELECT count(*) FROM issue_log.batches WHERE person = $1", postgres::PgParams().text(person))
        .integer(0, 0);
  }

  qor::test::PgTestDatabase m_database;
  test::TestFolder m_folder{"qor-pg-panel"};
  std::shared_ptr<PostgresProjectStore> m_anna;
  std::shared_ptr<PostgresProjectStore> m_bob;
  std::unique_ptr<HeadlessIssueLog> m_log;
};

TEST_F(SharedIssueLogPanelTest, AnotherSessionsArrivalsAndRemovalsShowInThePanelAsStoreChanges) {
  EXPECT_THAT(m_log->render(), HasSubstr("[x] 2 Errors  [x] 1/1 Warnings  [x] 1/1 Messages"));
  std::int64_t const annasCommits = commitsOf("anna");
  ProjectChanges changes;
  ProjectFile::Issue arrival = parseProjectFile(SmallProject::json(), "small.json").issues.front();
  arrival.guid = Guid::parse(kArrival);
  arrival.text = "Found on bob's machine";
  arrival.read = false;
  changes.addedIssues = {arrival};
  changes.removedIssues = {SmallProject::guid(SmallProject::kIssue4)};
  m_bob->commit(changes);

  ASSERT_TRUE(idleUntil([&] { return storeHolds(kArrival) && !storeHolds(SmallProject::kIssue4); }));
  std::string const text = m_log->render();
  EXPECT_THAT(text, HasSubstr("[x] 1/3 Errors  [x] 0 Warnings  [x] 1/1 Messages"));
  EXPECT_EQ(panel().title(), "Issue log (1 new)");
  // Others' changes are not sent back as anna's.
  EXPECT_EQ(commitsOf("anna"), annasCommits);

  // Anna reads the arrival: her mark, not bob's.
  ASSERT_TRUE(panel().selectIssue(Guid::parse(kArrival)));
  panel().idle();
  auto const readOf = [](ProjectFile const& file) {
    for (auto const& issue : file.issues) {
      if (issue.guid == Guid::parse(kArrival)) {
        return issue.read;
      }
    }
    return false;
  };
  EXPECT_TRUE(readOf(open("anna")->load()));
  EXPECT_FALSE(readOf(m_bob->load()));
}

TEST_F(SharedIssueLogPanelTest, AnIssueThatArrivedHereAndThereIsShownOnce) {
  // The same check ran on both machines: the same issue arrives locally and from bob.
  ASSERT_EQ(panel().arrive(1), 1U);
  ProjectFile::Issue twin = ProjectStoreRecorder::issueOf(*panel().store().issuesGet().back());
  ProjectChanges changes;
  changes.addedIssues = {twin};
  m_bob->commit(changes);
  ProjectChanges other;
  other.addedIssues = {parseProjectFile(SmallProject::json(), "small.json").issues.front()};
  other.addedIssues[0].guid = Guid::parse(kArrival);
  m_bob->commit(other);
  ASSERT_TRUE(idleUntil([&] { return storeHolds(kArrival); }));
  EXPECT_EQ(panel().store().size(), 6U);
  EXPECT_EQ(m_bob->load().issues.size(), 6U);
}

TEST_F(SharedIssueLogPanelTest, MarksOfTheSamePersonElsewhereShowAndOthersMarksDoNot) {
  auto const readOf = [&](char const* guid) {
    for (auto const& issue : panel().store().issuesGet()) {
      if (issue->guid == Guid::parse(guid)) {
        return issue->read;
      }
    }
    ADD_FAILURE() << guid << " is not in the panel";
    return false;
  };
  ASSERT_FALSE(readOf(SmallProject::kIssue3));
  ASSERT_FALSE(readOf(SmallProject::kIssue4));
  ProjectChanges bobs;
  bobs.issueReadStates = {{SmallProject::guid(SmallProject::kIssue4), true}};
  m_bob->commit(bobs);
  // Anna on her other machine.
  auto annaElsewhere = open("anna");
  ProjectChanges annas;
  annas.issueReadStates = {{SmallProject::guid(SmallProject::kIssue3), true}};
  annaElsewhere->commit(annas);
  std::int64_t const annasCommits = commitsOf("anna");

  ASSERT_TRUE(idleUntil([&] { return readOf(SmallProject::kIssue3); }));
  EXPECT_FALSE(readOf(SmallProject::kIssue4));
  EXPECT_THAT(m_log->render(), HasSubstr("[x] 2 Errors  [x] 1/1 Warnings  [x] 1 Messages"));
  EXPECT_EQ(commitsOf("anna"), annasCommits);  // not sent back
}

TEST_F(SharedIssueLogPanelTest, AResolutionInThePanelReachesTheOtherSession) {
  ASSERT_TRUE(panel().selectIssue(SmallProject::guid(SmallProject::kIssue1)));
  panel().idle();
  ASSERT_NE(m_log->list.native->rightClick(0), nullptr);
  ASSERT_TRUE(m_log->list.native->chooseMenuEntry(MessageNodes::kMenuIdIssueSolver));
  panel().idle();
  ASSERT_FALSE(storeHolds(SmallProject::kIssue1));
  RemoteChanges seen;
  auto const until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (seen.removedIssues.empty() && std::chrono::steady_clock::now() < until) {
    seen = m_bob->poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_THAT(seen.removedIssues, ElementsAre(SmallProject::guid(SmallProject::kIssue1)));
}

// A private server that is killed and started again; a base of the fixture below, so that it
// starts before the panel's database and stops after everything else went.
struct PrivateServer {
  std::unique_ptr<qor::test::PgTestServer> privateServer = qor::test::PgTestServer::startPrivate();
};

class SharedIssueLogPanelFaultTest : private PrivateServer, public SharedIssueLogPanelTest {
 protected:
  SharedIssueLogPanelFaultTest() : SharedIssueLogPanelTest(*privateServer) {}
  qor::test::PgTestServer& server() { return *privateServer; }
};

TEST_F(SharedIssueLogPanelFaultTest, TheStatusLineSaysOfflineAndTheChangesGoOnceTheServerIsBack) {
  server().kill();
  EXPECT_EQ(panel().arrive(2), 2U);
  panel().idle();
  EXPECT_THAT(panel().status().connection(), StartsWith("Offline: "));
  EXPECT_THAT(panel().status().text(), StartsWith("Offline: "));
  EXPECT_THAT(panel().status().connection(), HasSubstr("changes are kept on this machine"));
  // The panel keeps working on what it has.
  EXPECT_EQ(panel().store().size(), 6U);
  ASSERT_TRUE(panel().selectIssue(SmallProject::guid(SmallProject::kIssue3)));
  panel().idle();

  server().resume();
  ASSERT_TRUE(idleUntil([&] { return panel().status().connection().empty(); }));
  EXPECT_THAT(panel().status().message(), StartsWith("Online again"));
  ProjectFile const seen = m_bob->load();
  EXPECT_EQ(seen.issues.size(), 6U);
  for (auto const& issue : open("anna")->load().issues) {
    if (issue.guid == SmallProject::guid(SmallProject::kIssue3)) {
      EXPECT_TRUE(issue.read);
    }
  }
}

// Opened while the server is down: the project as this machine kept it at the last open, offline
// until the server is back; what the person does meanwhile waits in the outbox, and once the
// server is back it is sent and what others did since shows.
TEST_F(SharedIssueLogPanelFaultTest, AProjectOpensFromTheCopyKeptHereWhileTheServerIsDown) {
  m_log.reset();  // one panel at a time
  SharedProjectOpener::Request const request{m_database.conninfo(), "anna", std::nullopt,
                                             m_folder / "annas-laptop.outbox",
                                             m_folder / "annas-laptop.copy"};
  (void)SharedProjectOpener::open(request);
  ProjectChanges bobs;
  ProjectFile::Issue arrival = parseProjectFile(SmallProject::json(), "small.json").issues.front();
  arrival.guid = Guid::parse(kArrival);
  arrival.text = "Found on bob's machine after anna's copy was kept";
  bobs.addedIssues = {arrival};
  m_bob->commit(bobs);
  server().kill();

  ProjectOpener::Opened opened = SharedProjectOpener::open(request);
  auto const store = std::dynamic_pointer_cast<PostgresProjectStore>(opened.store);
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(opened.file.issues.size(), 4U);
  EXPECT_EQ(opened.file.fileName, m_database.name());
  m_log = std::make_unique<HeadlessIssueLog>(std::move(opened.file));
  panel().recordTo(store);
  panel().idle();
  EXPECT_THAT(panel().status().connection(), StartsWith("Offline: "));
  EXPECT_THAT(panel().status().connection(), HasSubstr("shown as this machine kept it ("));
  EXPECT_THAT(panel().status().connection(), HasSubstr("nothing reaches the server until it is back"));
  ASSERT_TRUE(panel().selectIssue(SmallProject::guid(SmallProject::kIssue3)));
  panel().idle();
  EXPECT_EQ(store->waitingCommits(), 1U);
  // A changed project file would need the server to be merged: refused, with why.
  std::filesystem::path const file = m_folder / "small.json";
  std::ofstream(file) << SmallProject::json();
  SharedProjectOpener::Request withFile = request;
  withFile.projectFile = file;
  withFile.outbox = m_folder / "annas-desktop.outbox";
  withFile.copy = request.copy;
  try {
    (void)SharedProjectOpener::open(withFile);
    ADD_FAILURE() << "opened without the server, with a project file the copy does not hold";
  } catch (ProjectStoreError const& error) {
    EXPECT_THAT(error.what(), HasSubstr("the project file changed since then"));
  }

  server().resume();
  ASSERT_TRUE(idleUntil([&] { return panel().status().connection().empty() && storeHolds(kArrival); }));
  EXPECT_THAT(panel().status().message(), StartsWith("Online again"));
  EXPECT_EQ(panel().store().size(), 5U);
  for (auto const& issue : open("anna")->load().issues) {
    if (issue.guid == SmallProject::guid(SmallProject::kIssue3)) {
      EXPECT_TRUE(issue.read);
    }
  }
}

}  // namespace
}  // namespace qor::issuelog

namespace qor::issuelog {
namespace {

// A change of the panel the server refuses for good (a rule of the team's administrator) is set
// aside, and the status line says so and where, under later messages, while later changes go on
// being sent.
TEST_F(SharedIssueLogPanelTest, AChangeTheServerRefusesForGoodIsShownOnTheStatusLine) {
  postgres::PgConnection(m_database.conninfo())
      .execute(
          "CREATE FUNCTION issue_log.no_marks() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
          " RAISE EXCEPTION 'read marks are switched off'; END $$;"
          "CREATE TRIGGER no_marks BEFORE INSERT ON issue_log.read_marks FOR EACH ROW EXECUTE FUNCTION "
          "issue_log.no_marks()");
  ASSERT_TRUE(panel().selectIssue(SmallProject::guid(SmallProject::kIssue3)));
  panel().idle();

  std::string const line = panel().status().connection();
  EXPECT_THAT(line, HasSubstr("1 commit refused by the server for good was set aside in " +
                              (m_folder / "anna.outbox").string()));
  EXPECT_THAT(line, HasSubstr("read marks are switched off"));
  EXPECT_THAT(panel().status().text(), ::testing::Not(HasSubstr("could not be saved")));
  panel().status().messageSet("something else");
  EXPECT_THAT(panel().status().text(), HasSubstr("refused by the server for good"));
  EXPECT_EQ(m_anna->waitingCommits(), 0U);
}

}  // namespace
}  // namespace qor::issuelog

namespace qor::issuelog {
namespace {

// Another machine imports a new export of the project file: the panel shows its issues at once
// (the ones it dropped gone, the new ones arrived), as ordinary store changes.
TEST_F(SharedIssueLogPanelTest, AnotherMachinesReimportIsShownLive) {
  ProjectFile file = parseProjectFile(SmallProject::json(), "small.json");
  ProjectFile::Issue arrival = file.issues.front();
  arrival.guid = Guid::parse(kArrival);
  arrival.text = "Found by the new export";
  arrival.read = false;
  file.issues.erase(file.issues.begin() + 3);  // I4
  file.issues.push_back(arrival);
  m_bob->replace(file, SourceStamp{1, 2});

  ASSERT_TRUE(idleUntil([&] { return storeHolds(kArrival) && !storeHolds(SmallProject::kIssue4); }));
  EXPECT_THAT(panel().status().message(),
              HasSubstr("imported again on another machine: its issues are shown"));
  EXPECT_EQ(panel().title(), "Issue log (1 new)");
  EXPECT_TRUE(storeHolds(SmallProject::kIssue1));
}

}  // namespace
}  // namespace qor::issuelog

namespace qor::issuelog {
namespace {

constexpr char const* kClash1 = "33333333-0000-4000-8000-000000000063";  // P-1 crosses W-1, unread
constexpr char const* kClash2 = "33333333-0000-4000-8000-000000000064";  // P-2 crosses W-2, read
constexpr char const* kClash3 = "33333333-0000-4000-8000-000000000065";  // V-1 crosses W-2, read

// A clash bob hides goes from anna's open window, and so do the marks of clashes anna makes on
// her other machine; bob's marks stay his. Nothing of it is sent back as anna's.
TEST_F(SharedIssueLogPanelTest, ClashesHiddenAndMarkedElsewhereShowInTheOpenWindow) {
  std::string const before = m_log->render();
  ASSERT_THAT(before, HasSubstr("P-1 crosses W-1"));
  ASSERT_THAT(before, HasSubstr("1/3 Clashes"));
  ProjectChanges bobs;
  bobs.hiddenClashes = {SmallProject::guid(kClash1)};
  bobs.clashReadStates = {{SmallProject::guid(kClash3), false}};
  m_bob->commit(bobs);
  auto annaElsewhere = open("anna");
  ProjectChanges annas;
  annas.clashReadStates = {{SmallProject::guid(kClash2), false}};
  annaElsewhere->commit(annas);
  std::int64_t const annasCommits = commitsOf("anna");

  ASSERT_TRUE(idleUntil([&] {
    std::string const text = m_log->render();
    return text.find("P-1 crosses W-1") == std::string::npos && text.find("1/2 Clashes") != std::string::npos;
  }));
  std::string const after = m_log->render();
  EXPECT_THAT(after, HasSubstr("P-2 crosses W-2"));
  EXPECT_THAT(after, HasSubstr("V-1 crosses W-2"));
  // The unread count of the clashes' nodes follows: one unread (P-2), as before but another one.
  EXPECT_THAT(after, HasSubstr("Collision detection [1]"));
  for (int step = 0; step < 3; ++step) {
    panel().idle();
  }
  EXPECT_EQ(commitsOf("anna"), annasCommits);  // not sent back
  ProjectFile const annasView = open("anna")->load();
  ASSERT_TRUE(annasView.collisionDetection);
  ASSERT_EQ(annasView.collisionDetection->runs.front().clashes.size(), 2U);
  EXPECT_FALSE(annasView.collisionDetection->runs.front().clashes[0].read);
  EXPECT_TRUE(annasView.collisionDetection->runs.front().clashes[1].read);

  // The last clashes of the run, hidden by bob, take the run and the group with them.
  ProjectChanges rest;
  rest.hiddenClashes = {SmallProject::guid(kClash2), SmallProject::guid(kClash3)};
  m_bob->commit(rest);
  ASSERT_TRUE(idleUntil([&] { return m_log->render().find("Ducts against pipes") == std::string::npos; }));
  EXPECT_THAT(m_log->render(), HasSubstr("0 Clashes"));
  EXPECT_EQ(commitsOf("anna"), annasCommits);
}

}  // namespace
}  // namespace qor::issuelog

namespace qor::issuelog {
namespace {

// A session that holds the project's write lock (a colleague's stuck one) costs the window no
// idle step: its commit waits in the outbox while a thread of the store waits for the lock, and
// is sent once the lock is free. The store's lock wait is longer than anything this test does
// meanwhile, so a commit on the window's thread would show as an idle step that waited and a
// panel gone offline.
TEST_F(SharedIssueLogPanelTest, AHeldLockCostsTheWindowNoIdleStep) {
  m_log.reset();  // one panel at a time
  PostgresProjectStore::Options options{m_database.conninfo(), "anna", m_folder / "anna-threaded.outbox"};
  options.lockTimeout = std::chrono::seconds(20);
  options.sendOnThread = true;
  std::shared_ptr<PostgresProjectStore> store = PostgresProjectStore::open(options);
  m_log = std::make_unique<HeadlessIssueLog>(store->load());
  panel().recordTo(store);
  // The open's own commit (it selected I1) goes first.
  ASSERT_TRUE(idleUntil([&] { return store->waitingCommits() == 0; }));
  std::int64_t const before = commitsOf("anna");

  postgres::PgConnection stuck(m_database.conninfo());
  stuck.execute("BEGIN; LOCK TABLE issue_log.batches IN EXCLUSIVE MODE");
  ASSERT_TRUE(panel().selectIssue(SmallProject::guid(SmallProject::kIssue3)));
  panel().idle();  // returns with the lock still held: the commit waits in the outbox
  for (int step = 0; step < 3; ++step) {
    panel().idle();
  }
  EXPECT_FALSE(store->offline().has_value());
  EXPECT_EQ(panel().status().connection(), "");
  EXPECT_EQ(store->waitingCommits(), 1U);
  EXPECT_EQ(commitsOf("anna"), before);

  stuck.execute("COMMIT");
  ASSERT_TRUE(idleUntil([&] { return store->waitingCommits() == 0; }));
  EXPECT_EQ(commitsOf("anna"), before + 1);
  for (auto const& issue : open("anna")->load().issues) {
    if (issue.guid == SmallProject::guid(SmallProject::kIssue3)) {
      EXPECT_TRUE(issue.read);
    }
  }
}

}  // namespace
}  // namespace qor::issuelog
