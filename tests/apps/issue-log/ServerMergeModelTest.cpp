// The server store against the merge rules' model: random sequences of the checks' re-exports,
// the person's idle steps, offline spells (the server killed and started again: the commits wait
// in the outbox and go once it is back) and reopens, the person's log compared with the model
// after every step the server can answer.

#include "MergeRulesModel.h"
#include "ProjectFile/ProjectFileLoader.h"
#include "ProjectStore/PostgresProjectStore.h"
#include "ProjectStore/ProjectMerge.h"
#include "Qor/TestSupport/Pg/PgTestServer.h"
#include "SmallProject.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

namespace qor::issuelog {
namespace {

using Model = test::MergeRulesModel;

TEST(ServerMergeModelTest, RandomSessionsWithOfflineSpellsFollowTheMergeRules) {
  test::TestFolder folder("qor-pg-model");
  std::unique_ptr<qor::test::PgTestServer> server = qor::test::PgTestServer::startPrivate();
  ProjectFile const base = parseProjectFile(test::SmallProject::json(), "small.json");
  for (std::uint32_t seed = 1; seed <= 3; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    qor::test::PgTestDatabase database(*server);  // a project of its own, nothing removed yet
    auto const open = [&] {
      return PostgresProjectStore::open(
          {database.conninfo(), "anna", folder / ("anna-" + std::to_string(seed) + ".outbox")});
    };
    auto const below = [&random](std::size_t n) {
      return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    std::unique_ptr<PostgresProjectStore> anna = open();
    ProjectFile const first = Model::randomExport(random, base);
    anna->replace(first, SourceStamp{1, 1});
    Model model(first);
    bool offline = false;
    // Back online: polling sends what the outbox kept.
    auto const backOnline = [&] {
      server->resume();
      offline = false;
      for (auto const until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
           (anna->offline() || anna->waitingCommits() > 0) && std::chrono::steady_clock::now() < until;) {
        (void)anna->poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      ASSERT_FALSE(anna->offline());
      ASSERT_EQ(anna->waitingCommits(), 0U);
    };
    for (int step = 0; step < 40; ++step) {
      SCOPED_TRACE("step " + std::to_string(step));
      std::size_t const kind = below(6);
      if (kind == 0 && !offline) {  // a re-export of the checks, merged as the opener merges it
        ProjectFile const fresh = Model::randomExport(random, base);
        ProjectMerge::Result const merged = ProjectMerge::merge(anna->load(), anna->removed(), fresh);
        anna->replace(merged.file, SourceStamp{2, static_cast<std::int64_t>(step)});
        model.merge(fresh);
      } else if (kind <= 2) {  // the person's idle step, on line or not
        ProjectChanges const changes = model.randomStep(random, base);
        anna->commit(changes);
        if (offline && !changes.empty()) {
          ASSERT_TRUE(anna->offline().has_value());
        }
      } else if (kind == 3 && !offline) {  // the server goes away
        server->kill();
        offline = true;
      } else if (kind == 3) {
        backOnline();
      } else if (kind == 4 && !offline) {  // the program ends and starts again
        anna.reset();
        anna = open();
      }
      if (!offline) {
        ProjectFile const seen = anna->load();
        ASSERT_EQ(Model::shown(seen.issues, seen.collisionDetection), model.lines());
      }
    }
    if (offline) {
      backOnline();
    }
    anna.reset();
    anna = open();
    ProjectFile const seen = anna->load();
    EXPECT_EQ(Model::shown(seen.issues, seen.collisionDetection), model.lines());
  }
}

}  // namespace
}  // namespace qor::issuelog
