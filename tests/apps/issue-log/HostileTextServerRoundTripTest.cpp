// The shared generator's hostile texts through the server store: every text field of an
// imported project, read back by another person's session, and an arrival's text as it reaches
// them and after a reload.

#include "HostileProject.h"
#include "ProjectStore/PostgresProjectStore.h"
#include "Qor/TestSupport/HostileTexts.h"
#include "Qor/TestSupport/Pg/PgTestServer.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace qor::issuelog {
namespace {

using qor::test::HostileTexts;
using test::HostileProject;

TEST(HostileTextServerRoundTripTest, EveryTextComesBackFromTheServerAsItWentIn) {
  test::TestFolder folder("qor-pg-hostile");
  qor::test::PgTestDatabase database;
  auto open = [&](std::string const& person) {
    return PostgresProjectStore::open({database.conninfo(), person, folder / (person + ".outbox")});
  };
  auto anna = open("anna");
  auto bob = open("bob");
  for (HostileTexts::Text const& hostile : HostileTexts::all()) {
    SCOPED_TRACE(hostile.name);
    ProjectFile project = HostileProject::with(hostile.text);
    anna->replace(project, SourceStamp{});
    (void)bob->poll();  // the import, heard
    EXPECT_EQ(HostileProject::firstDifference(project, bob->load()), "");

    ProjectChanges changes;
    ProjectFile::Issue arrival = project.issues.front();
    arrival.guid = Guid::generated();
    arrival.read = false;
    changes.addedIssues.push_back(arrival);
    anna->commit(changes);
    RemoteChanges heard;
    for (auto const until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         heard.addedIssues.empty() && std::chrono::steady_clock::now() < until;) {
      heard = bob->poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(heard.addedIssues.size(), 1U);
    EXPECT_TRUE(heard.addedIssues[0].text == hostile.text);
    EXPECT_TRUE(heard.addedIssues[0].solvers == arrival.solvers);
    project.issues.push_back(arrival);
    EXPECT_EQ(HostileProject::firstDifference(project, bob->load()), "");
  }
}

}  // namespace
}  // namespace qor::issuelog
