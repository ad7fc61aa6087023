// Two host processes on one project on a private server: each runs the panel on the headless
// toolkit over its own session; the server is killed and started again in the middle.

#include "IssueLog/HeadlessIssueLog.h"
#include "ProjectFile/ProjectFileLoader.h"
#include "ProjectStore/PostgresProjectStore.h"
#include "Qor/TestSupport/Pg/PgTestServer.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlMessageNodes.h"
#include "SmallProject.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

namespace qor::issuelog {
namespace {

using test::SmallProject;
using MessageNodes = log::issue::ui::ListControlMessageNodes;

bool holds(IssueLogPanel& panel, char const* guid) {
  for (auto const& issue : panel.store().issuesGet()) {
    if (issue->guid == Guid::parse(guid)) {
      return true;
    }
  }
  return false;
}

std::shared_ptr<log::issue::IssueInstance> issueOf(IssueLogPanel& panel, char const* guid) {
  for (auto const& issue : panel.store().issuesGet()) {
    if (issue->guid == Guid::parse(guid)) {
      return issue;
    }
  }
  return nullptr;
}

// Idle steps until `done`, for at most `seconds` (a fault, not a speed limit).
bool idleUntil(IssueLogPanel& panel, std::function<bool()> const& done, int seconds = 20) {
  auto const until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done() && std::chrono::steady_clock::now() < until) {
    panel.idle();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return done();
}

// What the second process does; its exit code says how far it got (0: all of it).
int bobsProcess(std::string const& conninfo, std::filesystem::path const& outbox, int ready) {
  auto store = std::shared_ptr<PostgresProjectStore>(PostgresProjectStore::open({conninfo, "bob", outbox}));
  HeadlessIssueLog log(store->load());
  IssueLogPanel& panel = log.panel();
  panel.recordTo(store);
  // The issue asking for attention was selected, and so read, at the start; bob reads it again
  // later, on his own.
  if (::write(ready, "r", 1) != 1) {
    return 10;
  }
  // Anna's arrival and her resolution of I1 come, across the server's restart.
  if (!idleUntil(panel, [&] { return panel.store().size() == 4 && !holds(panel, SmallProject::kIssue1); })) {
    return 11;
  }
  // Bob deletes I3 (as the tree's delete entry does) and reads I4.
  panel.store().issuesRemove({issueOf(panel, SmallProject::kIssue3)});
  panel.store().readStateSet({issueOf(panel, SmallProject::kIssue4)}, true);
  if (!idleUntil(panel, [&] { return store->waitingCommits() == 0 && !store->offline(); })) {
    return 12;
  }
  panel.idle();
  return 0;
}

TEST(SharedTwoProcessTest, TwoHostProcessesSeeEachOthersChangesAcrossARestartOfTheServer) {
  auto server = qor::test::PgTestServer::startPrivate();
  qor::test::PgTestDatabase database(*server);
  std::filesystem::path const folder =
      std::filesystem::temp_directory_path() / ("qor-pg-two-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::string const conninfo = database.conninfo();
  PostgresProjectStore::open({conninfo, "importer", folder / "importer.outbox"})
      ->replace(parseProjectFile(SmallProject::json(), "small.json"), {});

  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  // Before either panel exists: a panel is the process's current one.
  pid_t const bob = ::fork();
  if (bob == 0) {
    ::close(ready[0]);
    int code = 20;
    try {
      code = bobsProcess(conninfo, folder / "bob.outbox", ready[1]);
    } catch (...) {
    }
    ::_exit(code);
  }
  ::close(ready[1]);
  char go = 0;
  ASSERT_EQ(::read(ready[0], &go, 1), 1);
  ::close(ready[0]);

  {
    auto store = std::shared_ptr<PostgresProjectStore>(
        PostgresProjectStore::open({conninfo, "anna", folder / "anna.outbox"}));
    HeadlessIssueLog log(store->load());
    IssueLogPanel& panel = log.panel();
    panel.recordTo(store);
    // An arrival, then the solver of I1 from the list's menu: a resolution.
    ASSERT_EQ(panel.arrive(1), 1U);
    panel.idle();
    ASSERT_TRUE(panel.selectIssue(SmallProject::guid(SmallProject::kIssue1)));
    panel.idle();
    ASSERT_NE(log.list.native->rightClick(0), nullptr);
    ASSERT_TRUE(log.list.native->chooseMenuEntry(MessageNodes::kMenuIdIssueSolver));
    server->kill();
    panel.idle();  // the resolution waits in anna's outbox
    EXPECT_FALSE(holds(panel, SmallProject::kIssue1));
    EXPECT_EQ(store->waitingCommits(), 1U);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    server->resume();

    // Bob's deletion comes back; his read mark does not change anna's I4.
    EXPECT_TRUE(idleUntil(panel, [&] { return !holds(panel, SmallProject::kIssue3); }));
    int status = -1;
    ASSERT_EQ(::waitpid(bob, &status, 0), bob);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the second process stopped at step " << WEXITSTATUS(status);
    ASSERT_NE(issueOf(panel, SmallProject::kIssue4), nullptr);
    EXPECT_FALSE(issueOf(panel, SmallProject::kIssue4)->read);
    EXPECT_EQ(panel.store().size(), 3U);
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace qor::issuelog
