// The project store on a real PostgreSQL server: two sessions (separate connections, two
// people) on one project, as two machines of a team would use it.

#include "ProjectFile/ProjectFileLoader.h"
#include "ProjectStore/PostgresProjectStore.h"
#include "ProjectStore/ProjectOutbox.h"
#include "ProjectStore/ProjectStoreError.h"
#include "Qor/TestSupport/Pg/PgTestServer.h"
#include "QorIssueUi/Qor/Postgres/PgConnection.h"
#include "QorIssueUi/Qor/Sqlite/SqliteDatabase.h"
#include "SmallProject.h"
#include "TestFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace qor::issuelog {
namespace {

using test::SmallProject;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// Parses the fixture text afresh on each call, so a test may change its copy without touching the
// copy of another. The counts in the tests below rest on its four issues.
ProjectFile smallProject() {
  return parseProjectFile(SmallProject::json(), "small.json");
}

// Starts from a copy of the small project's first issue, so the fields not set here hold what a
// parsed file gives them. The Guid has to be replaced: the stores know an issue by it, and one
// that is already stored would not be added again.
ProjectFile::Issue newIssue(char const* guid, std::string text) {
  ProjectFile::Issue issue = smallProject().issues.front();
  issue.guid = Guid::parse(guid);
  issue.text = std::move(text);
  issue.read = false;
  return issue;
}

// Keeps the order of the issues, so comparing two results checks the order as well as the content.
std::vector<Guid> guidsOf(std::vector<ProjectFile::Issue> const& issues) {
  std::vector<Guid> out;
  for (auto const& issue : issues) {
    out.push_back(issue.guid);
  }
  return out;
}

// A missing issue is recorded as a failure of its own. Without that, the false returned for it
// would satisfy an EXPECT_FALSE and hide that the issue is gone.
bool readIn(ProjectFile const& file, char const* guid) {
  for (auto const& issue : file.issues) {
    if (issue.guid == Guid::parse(guid)) {
      return issue.read;
    }
  }
  ADD_FAILURE() << guid << " is not in the project";
  return false;
}

// Only the last byte varies, so the Guids are distinct for i from 0 to 255; 256 would give the
// Guid of 0 again.
Guid freshGuidForTest(int i) {
  Guid guid = Guid::parse("44444444-0000-4000-8000-000000000000");
  guid.data4[7] = static_cast<std::uint8_t>(i);
  return guid;
}

constexpr char const* kNew1 = "33333333-0000-4000-8000-000000000001";
constexpr char const* kNew2 = "33333333-0000-4000-8000-000000000002";

// Gives each test a folder and a database of its own. A session is a person's name plus an outbox
// file named after it, so opening the same person again finds the commits that person's earlier
// session left waiting, while two people on one database share just what the server holds.
class PostgresProjectStoreTest : public ::testing::Test {
 protected:
  std::unique_ptr<PostgresProjectStore> open(std::string const& person, std::string const& conninfo) {
    return PostgresProjectStore::open({conninfo, person, m_folder / (person + ".outbox")});
  }
  std::unique_ptr<PostgresProjectStore> open(std::string const& person) {
    return open(person, m_database.conninfo());
  }

  // Polls until `done` says so (or ten seconds pass: a fault, not a speed limit).
  static RemoteChanges pollUntil(
      SharedProjectStore& store, std::function<bool(RemoteChanges const&)> const& done =
                                     [](RemoteChanges const& r) { return !r.empty(); }) {
    // The condition is asked about everything gathered so far, not about the last poll, since one
    // commit's effects may come in several polls. Lists are appended without dropping doubles, so
    // a change delivered twice shows in the counts. When time runs out, what has come is returned
    // and the caller's own expectations fail.
    RemoteChanges all;
    auto const until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
      RemoteChanges const next = store.poll();
      all.removeAllIssues = all.removeAllIssues || next.removeAllIssues;
      all.reimported = all.reimported || next.reimported;
      all.removedIssues.insert(all.removedIssues.end(), next.removedIssues.begin(), next.removedIssues.end());
      all.addedIssues.insert(all.addedIssues.end(), next.addedIssues.begin(), next.addedIssues.end());
      if (done(all)) {
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return all;
  }

  // Everything polling brings for a while (to show that nothing more comes).
  static RemoteChanges pollFor(SharedProjectStore& store, std::chrono::milliseconds duration) {
    // Stops at the first change, or returns empty once the duration is over, so an empty result
    // means that every poll in that time brought nothing. Durations must stay below the ten
    // seconds of pollUntil, which would otherwise end the wait first.
    auto const until = std::chrono::steady_clock::now() + duration;
    return pollUntil(store, [until](RemoteChanges const& r) {
      return !r.empty() || std::chrono::steady_clock::now() >= until;
    });
  }

  test::TestFolder m_folder{"qor-pg-store"};
  qor::test::PgTestDatabase m_database;
};

// Bob's session is open before the import, so it also shows that an open session notices a project
// imported by another one.
TEST_F(PostgresProjectStoreTest, AnImportedProjectIsSharedAndEachPersonKeepsTheirOwnReadMarks) {
  auto anna = open("anna");
  auto bob = open("bob");
  EXPECT_FALSE(anna->holdsProject());
  ProjectFile const file = smallProject();
  anna->replace(file, SourceStamp{123, 456});
  EXPECT_TRUE(bob->holdsProject());
  ProjectFile const seen = bob->load();
  EXPECT_EQ(guidsOf(seen.issues), guidsOf(file.issues));
  EXPECT_EQ(seen.name, file.name);
  EXPECT_EQ(seen.objects.size(), file.objects.size());
  ASSERT_TRUE(seen.collisionDetection && file.collisionDetection);
  EXPECT_EQ(seen.collisionDetection->runs.front().clashes.size(),
            file.collisionDetection->runs.front().clashes.size());
  EXPECT_EQ(bob->source(), (SourceStamp{123, 456}));

  // In the file issue 2 is read and issues 3 and 4 are not. Anna turns 3 and 2 around and bob
  // turns 4, so each mark differs from the file's state and a mark that leaked to the other person
  // would show in one of the views below.
  ProjectChanges annaReads;
  annaReads.issueReadStates = {{SmallProject::guid(SmallProject::kIssue3), true},
                               {SmallProject::guid(SmallProject::kIssue2), false}};
  annaReads.clashReadStates = {{seen.collisionDetection->runs.front().clashes.front().guid, true}};
  anna->commit(annaReads);
  ProjectChanges bobReads;
  bobReads.issueReadStates = {{SmallProject::guid(SmallProject::kIssue4), true}};
  bob->commit(bobReads);

  ProjectFile const annasView = anna->load();
  ProjectFile const bobsView = bob->load();
  // Marks of one's own; the file's read states for everything else.
  EXPECT_TRUE(readIn(annasView, SmallProject::kIssue3));
  EXPECT_FALSE(readIn(annasView, SmallProject::kIssue2));
  EXPECT_FALSE(readIn(annasView, SmallProject::kIssue4));
  EXPECT_FALSE(readIn(bobsView, SmallProject::kIssue3));
  EXPECT_TRUE(readIn(bobsView, SmallProject::kIssue2));
  EXPECT_TRUE(readIn(bobsView, SmallProject::kIssue4));
  EXPECT_TRUE(annasView.collisionDetection->runs.front().clashes.front().read);
  EXPECT_FALSE(bobsView.collisionDetection->runs.front().clashes.front().read);
}

// Both sessions load before the first commit, so what polling brings later are changes made after
// a known state. The steps build on each other: the removal of issue 2 and the arrival of the
// first new issue are needed for the repeated adds further down.
TEST_F(PostgresProjectStoreTest, ArrivalsRemovalsAndResolutionsReachTheOtherSessionOnce) {
  auto anna = open("anna");
  anna->replace(smallProject(), {});
  auto bob = open("bob");
  (void)anna->load();
  (void)bob->load();

  ProjectChanges changes;
  changes.addedIssues = {newIssue(kNew1, "arrived on anna's machine")};
  changes.removedIssues = {SmallProject::guid(SmallProject::kIssue2)};  // a resolution, say
  anna->commit(changes);
  RemoteChanges const seen = pollUntil(
      *bob, [](RemoteChanges const& r) { return !r.addedIssues.empty() && !r.removedIssues.empty(); });
  ASSERT_EQ(seen.addedIssues.size(), 1U);
  EXPECT_EQ(seen.addedIssues[0].guid, Guid::parse(kNew1));
  EXPECT_EQ(seen.addedIssues[0].text, "arrived on anna's machine");
  EXPECT_THAT(seen.removedIssues, ElementsAre(SmallProject::guid(SmallProject::kIssue2)));
  // Nothing twice, and a session does not hear its own commits back.
  EXPECT_TRUE(bob->poll().empty());
  // Polls for a while instead of once, since an echo of anna's own commit could come late.
  EXPECT_TRUE(pollFor(*anna, std::chrono::milliseconds(300)).empty());

  // A removed issue stays removed, also when another session still adds it.
  ProjectChanges again;
  // One add names an issue that was removed, the other one that is already there. Neither may
  // change the project or fail the commit.
  again.addedIssues = {newIssue(SmallProject::kIssue2, "back from the dead"), newIssue(kNew1, "a double")};
  bob->commit(again);
  ProjectFile const stored = anna->load();
  std::vector<Guid> const storedGuids = guidsOf(stored.issues);
  EXPECT_EQ(std::count(storedGuids.begin(), storedGuids.end(), Guid::parse(kNew1)), 1);
  EXPECT_EQ(std::count_if(
                stored.issues.begin(), stored.issues.end(),
                [](auto const& issue) { return issue.guid == SmallProject::guid(SmallProject::kIssue2); }),
            0);
  // Four issues in the file, less the removed issue 2, plus the one new arrival, make four again.
  EXPECT_EQ(stored.issues.size(), 4U);

  // A re-import elsewhere is told, not applied.
  bob->replace(anna->load(), SourceStamp{1, 2});
  // One poll with anything in it ends the wait, so the re-import has to be the next thing anna
  // hears. Bob's adds before it changed nothing and must not be reported to her as changes.
  EXPECT_TRUE(pollUntil(*anna).reimported);

  ProjectChanges everything;
  everything.removeAllIssues = true;
  bob->commit(everything);
  EXPECT_TRUE(pollUntil(*anna).removeAllIssues);
  EXPECT_THAT(anna->load().issues, IsEmpty());
}

// A session leaves out its own commits when it polls. If two processes forked from one parent drew
// the same session identity, bob's commit would pass for anna's own and she would not see it.
TEST_F(PostgresProjectStoreTest, SessionsOfProcessesForkedFromOneParentStillSeeEachOther) {
  // The store is a temporary and closes at the end of this statement, so no open session is
  // carried over the fork and shared by both processes.
  open("anna")->replace(smallProject(), {});
  std::string const conninfo = m_database.conninfo();
  std::filesystem::path const outbox = m_folder / "child.outbox";
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  // Both processes open their session after the fork, with every generator state the same.
  pid_t const child = ::fork();
  if (child == 0) {
    ::close(go[1]);
    char ready = 0;
    // The child blocks here until the parent has opened and loaded its session, so its commit is
    // news to anna and not part of what she loaded. Code 1 means the byte came, 2 that the pipe
    // was closed without it, as when the parent gives up early.
    int code = ::read(go[0], &ready, 1) == 1 ? 1 : 2;
    try {
      auto bob = PostgresProjectStore::open({conninfo, "bob", outbox});
      ProjectChanges changes;
      changes.addedIssues = {newIssue(kNew1, "from the forked process")};
      bob->commit(changes);
      // Success needs both the byte and a commit that reached the server; a commit merely kept in
      // the outbox counts as a failure. An exception leaves the code at 1 or 2, so it cannot end
      // as 0. The child then leaves by _exit, so that it does not run the destructors of the
      // fixture it shares with the parent.
      code = bob->waitingCommits() == 0 && code == 1 ? 0 : 1;
    } catch (...) {
    }
    ::_exit(code);
  }
  ::close(go[0]);
  auto anna = open("anna");
  (void)anna->load();
  ASSERT_EQ(::write(go[1], "g", 1), 1);
  ::close(go[1]);
  int status = -1;
  // Waiting for the child first means that its commit is already on the server when anna starts to
  // poll.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  RemoteChanges const seen = pollUntil(*anna);
  ASSERT_EQ(seen.addedIssues.size(), 1U);
  EXPECT_EQ(seen.addedIssues[0].text, "from the forked process");
}

// Texts that would change a statement if spliced into SQL, or a COPY row if not escaped.
std::vector<std::string> const kHostileTexts = {
    "O'Brien's \"valve\"",
    "'; DROP TABLE issue_log.issues; --",
    "back\\slash \\N \\.",
    "tab\tand\nnew line\r",
    "$1::text",
    "Heizkörper ⌀ 25 – 🔥",
    "",
};

TEST_F(PostgresProjectStoreTest, HostileTextsRoundTripUnchangedThroughImportAndCommits) {
  ProjectFile file = smallProject();
  // Texts are taken from the front and solvers from the back, so the four issues carry all seven
  // entries through the import: issue 0 has text 0 and solver 6, issue 1 has 1 and 5, issue 2 has
  // 2 and 4, issue 3 has 3 and 3.
  for (std::size_t i = 0; i < kHostileTexts.size() && i < file.issues.size(); ++i) {
    file.issues[i].text = kHostileTexts[i];
    file.issues[i].solvers = {kHostileTexts[kHostileTexts.size() - 1 - i]};
  }
  file.objects.front().name = kHostileTexts[1];
  file.name = kHostileTexts[0];
  auto anna = open("anna");
  anna->replace(file, {});
  auto bob = open("bob");
  (void)bob->load();
  ProjectChanges changes;
  for (std::size_t i = 0; i < kHostileTexts.size(); ++i) {
    ProjectFile::Issue issue = newIssue(kNew1, kHostileTexts[i]);
    // The constant only gives newIssue something to parse. Each issue needs its own Guid, or the
    // later ones would count as doubles of the first and not be added.
    issue.guid = Guid::generated();
    issue.solvers = {kHostileTexts[i], "plain"};
    changes.addedIssues.push_back(issue);
  }
  anna->commit(changes);
  RemoteChanges const arrived = pollUntil(*bob);
  ASSERT_EQ(arrived.addedIssues.size(), kHostileTexts.size());
  // Compares by position, so it also requires that the issues of one commit arrive in the order in
  // which they were added.
  for (std::size_t i = 0; i < kHostileTexts.size(); ++i) {
    EXPECT_EQ(arrived.addedIssues[i].text, kHostileTexts[i]);
    EXPECT_THAT(arrived.addedIssues[i].solvers, ElementsAre(kHostileTexts[i], "plain"));
  }
  ProjectFile const seen = bob->load();
  EXPECT_EQ(seen.name, file.name);
  EXPECT_EQ(seen.objects.front().name, kHostileTexts[1]);
  for (std::size_t i = 0; i < file.issues.size(); ++i) {
    EXPECT_EQ(seen.issues[i].text, file.issues[i].text);
    EXPECT_EQ(seen.issues[i].solvers, file.issues[i].solvers);
  }
  EXPECT_EQ(seen.issues.size(), file.issues.size() + kHostileTexts.size());
}

// Goes through both ways a text gets into the store, import and commit. Either must fail as a
// whole and leave the session usable, so the same store goes on to import a good project after the
// refused one.
TEST_F(PostgresProjectStoreTest, TextsTheServerCannotStoreAreRefusedNamingTheEntryAndNothingIsKept) {
  struct Case {
    std::string text;
    char const* why;
  };
  // The first text needs its explicit length, 6 + 1 + 5 = 12, because a plain literal would end at
  // the NUL. The others are a lone Latin-1 byte, a two-byte form of a one-byte character, an
  // encoded surrogate half, and the first two bytes of a three-byte character.
  for (Case const& row :
       {Case{std::string("before\0after", 12), "holds a NUL character"},
        Case{"caf\xe9", "is not valid UTF-8"}, Case{"\xc0\xaf overlong", "is not valid UTF-8"},
        Case{"\xed\xa0\x80 surrogate", "is not valid UTF-8"}, Case{"cut \xe2\x82", "is not valid UTF-8"}}) {
    ProjectFile file = smallProject();
    // Index 2 is issue 3 in the file's order, which is why the message is expected to name that
    // issue.
    file.issues[2].text = row.text;
    auto anna = open("anna");
    try {
      anna->replace(file, {});
      ADD_FAILURE() << "imported: " << row.why;
    } catch (ProjectStoreError const& error) {
      EXPECT_THAT(error.what(),
                  HasSubstr(std::string("the issue ") + SmallProject::kIssue3 + ": its text " + row.why));
      EXPECT_THAT(std::string(error.what()), Not(HasSubstr("\n")));
    }
    EXPECT_FALSE(anna->holdsProject()) << row.why;
    anna->replace(smallProject(), {});
    ProjectChanges changes;
    changes.addedIssues = {newIssue(kNew2, row.text)};
    // Such a commit throws instead of going to the outbox. Were it kept there, it would be sent
    // again and again without a chance of being stored, hence the check that none is waiting.
    EXPECT_THROW(anna->commit(changes), ProjectStoreError) << row.why;
    EXPECT_EQ(anna->load().issues.size(), 4U);
    EXPECT_EQ(anna->waitingCommits(), 0U);
    // Removes the project so that the next row again starts on a database without one; its open
    // sets the schema up anew.
    postgres::PgConnection(m_database.conninfo()).execute("DROP SCHEMA issue_log CASCADE");
  }
}

TEST_F(PostgresProjectStoreTest, TheSameCommitSentTwiceChangesNothingTheSecondTime) {
  auto anna = open("anna");
  anna->replace(smallProject(), {});
  auto bob = open("bob");
  (void)bob->load();
  // Ends anna's session before the test writes to her outbox file, and the block below closes the
  // file again before she reopens it, so that only one holder uses it at a time.
  anna.reset();
  // As after a commit whose answer was lost: the outbox still holds what the server has.
  {
    ProjectOutbox outbox(m_folder / "anna.outbox");
    ProjectChanges changes;
    changes.addedIssues = {newIssue(kNew1, "once")};
    changes.removedIssues = {SmallProject::guid(SmallProject::kIssue1)};
    // The batch Guid is how the server recognises a commit it already has. Both entries carry the
    // same one, so the second must be dropped from the outbox like a sent commit, yet have no
    // effect.
    Guid const batch = Guid::generated();
    outbox.push(batch, changes);
    outbox.push(batch, changes);
  }
  anna = open("anna");
  EXPECT_EQ(anna->waitingCommits(), 0U);
  RemoteChanges const seen = pollUntil(
      *bob, [](RemoteChanges const& r) { return !r.addedIssues.empty() && !r.removedIssues.empty(); });
  EXPECT_EQ(seen.addedIssues.size(), 1U);
  EXPECT_EQ(seen.removedIssues.size(), 1U);
  EXPECT_TRUE(pollFor(*bob, std::chrono::milliseconds(300)).empty());
  EXPECT_EQ(ProjectOutbox(m_folder / "anna.outbox").size(), 0U);
}

// Shows that order, texts and read states hold at a size far beyond that of the small project. Bob
// has no marks of his own, so he must see the read states of the file.
TEST_F(PostgresProjectStoreTest, OneHundredThousandIssuesImportedByOneAreSeenByTheOther) {
  ProjectFile file = smallProject();
  ProjectFile::Issue const pattern = file.issues.front();
  file.issues.clear();
  constexpr std::size_t kIssues = 100'000;
  file.issues.reserve(kIssues);
  for (std::size_t i = 0; i < kIssues; ++i) {
    ProjectFile::Issue issue = pattern;
    issue.guid = Guid::generated();
    issue.text = "Issue number " + std::to_string(i);
    // Of the positions compared below, 0 and 99,999 are divisible by three and therefore read,
    // while 1 and 50,000 are not, so both states are checked.
    issue.read = i % 3 == 0;
    file.issues.push_back(std::move(issue));
  }
  open("anna")->replace(file, {});
  ProjectFile const seen = open("bob")->load();
  ASSERT_EQ(seen.issues.size(), kIssues);
  for (std::size_t const i : {std::size_t{0}, std::size_t{1}, kIssues / 2, kIssues - 1}) {
    EXPECT_EQ(seen.issues[i].guid, file.issues[i].guid);
    EXPECT_EQ(seen.issues[i].text, file.issues[i].text);
    EXPECT_EQ(seen.issues[i].read, file.issues[i].read);
  }
}

TEST_F(PostgresProjectStoreTest, DatabasesThatAreNotOursOrNewerAreRefusedAndLeftAlone) {
  postgres::PgConnection admin(m_database.conninfo());
  // The schema and one table have the expected names, but there is no meta table, so the names
  // alone must not be enough for the store to accept it.
  admin.execute("CREATE SCHEMA issue_log; CREATE TABLE issue_log.issues(x int)");
  try {
    (void)open("anna");
    ADD_FAILURE() << "a foreign schema was taken";
  } catch (ProjectStoreError const& error) {
    EXPECT_THAT(error.what(), HasSubstr("is not this program's"));
  }
  admin.execute("DROP SCHEMA issue_log CASCADE");
  (void)open("anna");
  // The store opened just before has created the meta table and closed again; changing its version
  // makes the next open meet a schema it does not know.
  admin.execute("UPDATE issue_log.meta SET value = '99' WHERE key = 'schema_version'");
  try {
    (void)open("anna");
    ADD_FAILURE() << "a newer schema was taken";
  } catch (ProjectStoreError const& error) {
    EXPECT_THAT(error.what(), HasSubstr("newer version of this program (schema 99"));
  }
  // The refused open must not have written its own version over the newer one.
  EXPECT_EQ(admin.query("SELECT value FROM issue_log.meta WHERE key = 'schema_version'").text(0, 0), "99");
}

// The smallest commit for the tests below: a single added issue and nothing else.
ProjectChanges adding(char const* guid, std::string text) {
  ProjectChanges changes;
  changes.addedIssues = {newIssue(guid, std::move(text))};
  return changes;
}

constexpr char const* kNew3 = "33333333-0000-4000-8000-000000000003";

// A commit the server refuses for good (here a rule of the team's administrator) is set aside in
// the outbox with its reason, said on the status line, and holds back none of the commits behind
// it: neither those kept offline nor those made later.
TEST_F(PostgresProjectStoreTest, ACommitTheServerRefusesForGoodIsSetAsideAndHoldsBackNothing) {
  open("admin")->replace(smallProject(), {});
  postgres::PgConnection admin(m_database.conninfo());
  // The trigger raises an error for one particular text and lets all other rows through, so the
  // server itself is reachable and works. That sets a refusal apart from an outage, after which a
  // commit would have to stay in the outbox and be tried again.
  admin.execute(
      "CREATE FUNCTION issue_log.refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
      " IF NEW.text = 'refuse me' THEN RAISE EXCEPTION 'no such texts here'; END IF; RETURN NEW; END $$;"
      "CREATE TRIGGER refuse BEFORE INSERT ON issue_log.issues FOR EACH ROW EXECUTE FUNCTION "
      "issue_log.refuse()");
  std::filesystem::path const outbox = m_folder / "anna.outbox";
  {
    ProjectOutbox kept(outbox);
    // The refused commit stands between two good ones, so the test fails both if sending stops at
    // it and if the whole outbox is given up because of it.
    kept.push(Guid::parse("44444444-0000-4000-8000-000000000001"), adding(kNew1, "kept offline"));
    kept.push(Guid::parse("44444444-0000-4000-8000-000000000002"), adding(kNew2, "refuse me"));
    kept.push(Guid::parse("44444444-0000-4000-8000-000000000003"), adding(kNew3, "kept behind it"));
  }

  auto anna = open("anna");
  // A commit set aside no longer counts as waiting: of the three kept, two were stored and one was
  // refused.
  EXPECT_EQ(anna->waitingCommits(), 0U);
  ASSERT_TRUE(anna->refusedCommits());
  EXPECT_THAT(*anna->refusedCommits(),
              HasSubstr("1 commit refused by the server for good was set aside in " + outbox.string()));
  EXPECT_THAT(*anna->refusedCommits(), HasSubstr("no such texts here"));
  EXPECT_THAT(guidsOf(anna->load().issues),
              ::testing::IsSupersetOf({Guid::parse(kNew1), Guid::parse(kNew3)}));

  // Online: refused, set aside, and the next commit goes as usual.
  EXPECT_NO_THROW(anna->commit(adding("33333333-0000-4000-8000-000000000004", "refuse me")));
  // The count covers the whole outbox, one commit refused at the start plus one while online, and
  // the wording changes from singular to plural with it.
  EXPECT_THAT(*anna->refusedCommits(), HasSubstr("2 commits refused by the server for good were set aside"));
  anna->commit(adding("33333333-0000-4000-8000-000000000005", "fine"));
  std::vector<Guid> const stored = guidsOf(open("bob")->load().issues);
  EXPECT_THAT(stored, ::testing::Contains(Guid::parse("33333333-0000-4000-8000-000000000005")));
  EXPECT_THAT(stored, ::testing::Not(::testing::Contains(Guid::parse(kNew2))));
  anna.reset();
  std::optional<ProjectOutbox::SetAside> const setAside = ProjectOutbox(outbox).setAside();
  ASSERT_TRUE(setAside);
  EXPECT_EQ(setAside->count, 2U);
  EXPECT_THAT(setAside->lastReason, HasSubstr("no such texts here"));
}

// Two projects reached under one address, the database coming from the environment (PGDATABASE)
// as libpq allows: each keeps its own outbox, and commits made offline in one are never sent to
// the other, also when that one's outbox is named explicitly.
TEST_F(PostgresProjectStoreTest, AnOutboxIsThatOfTheProjectConnectedToAndIsNeverSentToAnother) {
  qor::test::PgTestDatabase other;
  std::string address = m_database.uri();
  // Cuts the database name out of the address, so that \"/name?\" becomes \"/?\"; the length is
  // the name plus the slash and the question mark. The check below makes sure that the name is
  // nowhere else in it, since both projects must be reached under exactly the same address.
  address.replace(address.find("/" + m_database.name() + "?"), m_database.name().size() + 2, "/?");
  ASSERT_EQ(address.find(m_database.name()), std::string::npos) << address;
  std::string const stateHome = (m_folder / "state").string();
  char const* const oldState = std::getenv("XDG_STATE_HOME");
  // Copied at once, because setenv may invalidate the pointer that getenv returned. Later the
  // pointer is only compared with null, to tell a variable that was not set from one to be
  // restored.
  std::string const keptState = oldState != nullptr ? oldState : "";
  ::setenv("XDG_STATE_HOME", stateHome.c_str(), 1);
  auto const reachedAs = [&](std::string const& database) {
    ::setenv("PGDATABASE", database.c_str(), 1);
    // With no outbox path given the store chooses one itself, below the state folder set above,
    // and tells it by outbox(). PGDATABASE has to be set before the open, since libpq reads it
    // when it connects.
    return PostgresProjectStore::open({address, "anna", {}});
  };

  std::filesystem::path outboxA;
  {
    auto a = reachedAs(m_database.name());
    a->replace(smallProject(), {});
    outboxA = a->outbox();
  }
  {
    auto b = reachedAs(other.name());
    ProjectFile project = smallProject();
    project.name = "Another plant";
    b->replace(project, {});
    EXPECT_NE(b->outbox(), outboxA);
  }
  // A commit made in project A while its server could not be reached.
  ProjectOutbox(outboxA).push(Guid::parse("44444444-0000-4000-8000-0000000000aa"), adding(kNew1, "A's own"));

  // Opening sends what waits in the session's outbox, so an outbox chosen by address alone would
  // put project A's commit into project B here.
  EXPECT_THAT(guidsOf(reachedAs(other.name())->load().issues),
              ::testing::Not(::testing::Contains(Guid::parse(kNew1))));
  ::setenv("PGDATABASE", other.name().c_str(), 1);
  try {
    (void)PostgresProjectStore::open({address, "anna", outboxA});
    ADD_FAILURE() << "project A's outbox was sent to project B";
  } catch (ProjectStoreError const& error) {
    EXPECT_THAT(error.what(),
                ::testing::StartsWith(outboxA.string() + ": holds changes made in another project"));
  }
  EXPECT_THAT(guidsOf(reachedAs(other.name())->load().issues),
              ::testing::Not(::testing::Contains(Guid::parse(kNew1))));
  // The commit survived both openings of the other project and is sent as soon as project A itself
  // is opened.
  EXPECT_THAT(guidsOf(reachedAs(m_database.name())->load().issues), ::testing::Contains(Guid::parse(kNew1)));

  ::unsetenv("PGDATABASE");
  if (oldState != nullptr) {
    ::setenv("XDG_STATE_HOME", keptState.c_str(), 1);
  } else {
    ::unsetenv("XDG_STATE_HOME");
  }
}

// A colleague's session stuck while it holds the project's write lock: a commit waits at most
// the lock timeout, then goes offline as if the server were out of reach (kept in the outbox),
// and is sent once the lock is free again.
TEST_F(PostgresProjectStoreTest, ACommitHeldUpByAStuckSessionWaitsBoundedAndIsSentLater) {
  PostgresProjectStore::Options options{m_database.conninfo(), "anna", m_folder / "anna.outbox"};
  // Short, so that the test does not wait long, and far below the ten seconds pollUntil allows for
  // the recovery.
  options.lockTimeout = std::chrono::milliseconds(200);
  auto anna = PostgresProjectStore::open(options);
  anna->replace(smallProject(), {});
  auto stuck = std::make_unique<postgres::PgConnection>(m_database.conninfo());
  // EXCLUSIVE mode conflicts with the locks that writing to the table takes but not with plain
  // reads. This is why anna's commit is held up while carl can still open and load the project.
  // The lock lasts as long as the open transaction.
  stuck->execute("BEGIN; LOCK TABLE issue_log.batches IN EXCLUSIVE MODE");

  EXPECT_NO_THROW(anna->commit(adding(kNew1, "made while the lock was held")));
  ASSERT_TRUE(anna->offline());
  EXPECT_THAT(*anna->offline(), HasSubstr("lock timeout"));
  EXPECT_EQ(anna->waitingCommits(), 1U);
  // Opening and reading the project waits for nothing of the kind (--text, a window's start).
  EXPECT_EQ(open("carl")->load().issues.size(), 4U);

  stuck.reset();  // the colleague's session ends
  (void)pollUntil(*anna,
                  [&](RemoteChanges const&) { return !anna->offline() && anna->waitingCommits() == 0; });
  // The polls above are what bring anna back online. Their result is ignored, as her own commit is
  // not reported to her, and the condition looks at the state of the store instead.
  EXPECT_EQ(anna->waitingCommits(), 0U);
  EXPECT_THAT(guidsOf(open("bob")->load().issues), ::testing::Contains(Guid::parse(kNew1)));
}

// A role that may only connect to the project's database (not use its schema) can neither take
// the lock commits wait for nor learn the channel the sessions notify each other on.
TEST_F(PostgresProjectStoreTest, ARoleWithoutTheProjectsSchemaCannotHoldUpItsCommits) {
  auto anna = open("anna");
  anna->replace(smallProject(), {});
  postgres::PgConnection admin(m_database.conninfo());
  // Roles belong to the whole server and not to the test's database, so the process id keeps test
  // runs in parallel apart, and the role has to be dropped by hand at the end.
  std::string const role = "intruder_" + std::to_string(::getpid());
  admin.execute("DROP ROLE IF EXISTS " + role + "; CREATE ROLE " + role + " LOGIN PASSWORD 'intruder'");
  admin.execute("GRANT CONNECT ON DATABASE " + admin.quotedIdentifier(m_database.name()) + " TO " + role);
  {
    // In a libpq connection string a later keyword overrides an earlier one, so the appended user
    // and password replace those of the test database. The passfile setting keeps a password file
    // of the machine out of it.
    postgres::PgConnection intruder(m_database.conninfo() + " user=" + role +
                                    " password=intruder passfile=/dev/null");
    // The locks it can take (advisory ones, as the project's commits once used) hold up nothing.
    intruder.execute("BEGIN; SELECT pg_advisory_lock(x'514F524C0001'::bigint); SELECT pg_advisory_lock(0)");
    EXPECT_THROW(intruder.execute("LOCK TABLE issue_log.batches IN EXCLUSIVE MODE"), postgres::PgError);
    EXPECT_THROW((void)intruder.query("SELECT value FROM issue_log.meta"), postgres::PgError);

    // Advisory locks taken this way belong to the session, not to the transaction, so they outlast
    // the failed statement above and are still held while anna commits.
    anna->commit(adding(kNew1, "not held up"));
    EXPECT_FALSE(anna->offline());
    EXPECT_EQ(anna->waitingCommits(), 0U);
  }
  // A role cannot be dropped while it holds privileges; DROP OWNED first takes back the CONNECT
  // granted above. The block has ended the role's session by then.
  admin.execute("DROP OWNED BY " + role + "; DROP ROLE " + role);
  EXPECT_THAT(guidsOf(open("bob")->load().issues), ::testing::Contains(Guid::parse(kNew1)));
}

// The project's schema given to a role of its own, as docs/project-store-server.md tells the
// administrator: the first open makes the tables in it as that role, so that every member may
// use them, and a role outside it may not even read them.
TEST_F(PostgresProjectStoreTest, TheTablesOfASchemaMadeForTheProjectsRoleBelongToThatRole) {
  postgres::PgConnection admin(m_database.conninfo());
  std::string const suffix = std::to_string(::getpid());
  std::string const team = "team_" + suffix;
  std::vector<std::string> const people = {"anna_" + suffix, "bob_" + suffix, "eve_" + suffix};
  admin.execute("CREATE ROLE " + team + " NOLOGIN");
  for (std::string const& person : people) {
    admin.execute("CREATE ROLE " + person + " LOGIN PASSWORD 'pw'");
  }
  // Only the first two people become members; the third can log in but has no way to the schema.
  admin.execute("GRANT " + team + " TO " + people[0] + ", " + people[1]);
  // The schema exists before the first open but is empty. Unlike one with foreign tables in it, it
  // is accepted and filled.
  admin.execute("CREATE SCHEMA issue_log AUTHORIZATION " + team);
  auto const as = [&](std::string const& role) {
    return m_database.conninfo() + " user=" + role + " password=pw passfile=/dev/null";
  };

  {
    auto anna = PostgresProjectStore::open({as(people[0]), "anna", m_folder / "anna.outbox"});
    anna->replace(smallProject(), {});
    auto bob = PostgresProjectStore::open({as(people[1]), "bob", m_folder / "bob.outbox"});
    bob->commit(adding(kNew1, "by another member"));
    EXPECT_EQ(bob->waitingCommits(), 0U);
    // Bob's commit writes to tables that anna's session created, which works because both are
    // members of the owning role: 4 + 1 = 5 issues.
    EXPECT_EQ(anna->load().issues.size(), 5U);
  }
  EXPECT_EQ(
      admin.query("SELECT tableowner FROM pg_tables WHERE schemaname = 'issue_log' AND tablename = 'issues'")
          .text(0, 0),
      team);
  // Refused at the open itself, before anything could be read or kept in an outbox for later.
  EXPECT_THROW((void)PostgresProjectStore::open({as(people[2]), "eve", m_folder / "eve.outbox"}),
               ProjectStoreError);

  admin.execute("DROP SCHEMA issue_log CASCADE");
  for (std::string const& role : {team, people[0], people[1], people[2]}) {
    admin.execute("DROP OWNED BY " + role + "; DROP ROLE " + role);
  }
}

// One way to spoil an outbox file, with the part of the refusal that is particular to it. The name
// becomes part of the test's name, so it must be unique and made of letters, digits and
// underscores.
struct DamagedOutbox {
  std::string name;
  std::function<void(std::filesystem::path const& outbox)> spoil;
  std::string why;  // a part of the line
};

// GoogleTest finds this by its name and argument type and prints the case's name; without it the
// parameter would be shown as raw bytes.
void PrintTo(DamagedOutbox const& damaged, std::ostream* out) {
  *out << damaged.name;
}

class PostgresDamagedOutboxTest : public PostgresProjectStoreTest,
                                  public ::testing::WithParamInterface<DamagedOutbox> {};

// Gives a fixed text for anything but a plain file, so the comparison before and after the open
// also works for the case that puts a folder in the outbox's place.
std::string bytesOf(std::filesystem::path const& path) {
  if (!std::filesystem::is_regular_file(path)) {
    return "(not a file)";
  }
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An outbox that holds commits made offline and was damaged, cut off or replaced is refused at
// the start in one line that names the outbox file (not the server) and says how to move it
// aside; it is never taken for an empty one, and left as it is.
TEST_P(PostgresDamagedOutboxTest, IsRefusedNamingTheOutboxAndLeftAsItIs) {
  // Imported under another name, so that anna's outbox is first created by the test itself.
  open("admin")->replace(smallProject(), {});
  std::filesystem::path const outbox = m_folder / "anna.outbox";
  {
    ProjectOutbox kept(outbox);
    for (int i = 0; i < 40; ++i) {
      // The commits differ in their batch Guid only, as they are not meant to reach the server.
      // Forty texts of 500 characters are 20,000 bytes, enough to spread the file over several
      // pages for the cases that cut it or overwrite parts of it.
      kept.push(freshGuidForTest(i), adding(kNew1, std::string(500, 'x')));
    }
  }
  GetParam().spoil(outbox);
  std::string const before = bytesOf(outbox);

  try {
    (void)open("anna");
    ADD_FAILURE() << "the outbox was used";
  } catch (ProjectStoreError const& error) {
    std::string const line = error.what();
    EXPECT_THAT(line, ::testing::StartsWith(outbox.string() + ": "));
    EXPECT_THAT(line, HasSubstr(GetParam().why));
    EXPECT_THAT(line,
                HasSubstr("move it aside (mv '" + outbox.string() + "' '" + outbox.string() + ".damaged')"));
    EXPECT_EQ(line.find('\n'), std::string::npos);
  }
  // Compared inside EXPECT_TRUE so that a failure prints the message and not two binary files.
  EXPECT_TRUE(bytesOf(outbox) == before) << "the outbox was written";
  // Still the four imported issues, so none of the commits in the damaged outbox was sent before
  // it was refused.
  EXPECT_EQ(open("bob")->load().issues.size(), 4U);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PostgresDamagedOutboxTest,
    ::testing::Values(
        DamagedOutbox{"CutOffToNothing", [](auto const& outbox) { std::filesystem::resize_file(outbox, 0); },
                      "it is empty: it was cut off"},
        DamagedOutbox{"CutOffHalfway",
                      [](auto const& outbox) {
                        std::filesystem::resize_file(outbox, std::filesystem::file_size(outbox) / 2);
                      },
                      "malformed"},
        DamagedOutbox{"DamagedPages",
                      [](auto const& outbox) {
                        std::string content = bytesOf(outbox);
                        // Overwrites every second block of 4096 bytes and leaves the first, so the
                        // file still begins like a SQLite database and the damage shows only when
                        // its content is read. The bound keeps each block inside the file: with
                        // 32,768 bytes, blocks 1, 3, 5 and 7 are replaced and the length stays the
                        // same.
                        for (std::size_t page = 1; (page + 1) * 4096 <= content.size(); page += 2) {
                          content.replace(page * 4096, 4096, std::string(4096, '\xa5'));
                        }
                        std::ofstream(outbox, std::ios::binary | std::ios::trunc) << content;
                      },
                      "cannot be read"},
        DamagedOutbox{"NotADatabase",
                      [](auto const& outbox) {
                        std::ofstream(outbox, std::ios::binary | std::ios::trunc) << std::string(8192, 'n');
                      },
                      "not a database"},
        DamagedOutbox{"AnotherDatabase",
                      [](auto const& outbox) {
                        // Without removing the file first, SQLite would open the existing outbox
                        // and add the table to it, and it would still hold an outbox.
                        std::filesystem::remove(outbox);
                        sqlite::SqliteDatabase(outbox, sqlite::SqliteDatabase::Mode::ReadWriteCreate)
                            .execute("CREATE TABLE notes(text)");
                      },
                      "it holds no outbox"},
        DamagedOutbox{"AFolder",
                      [](auto const& outbox) {
                        // The name has to be free, as a folder cannot be created where a file
                        // stands.
                        std::filesystem::remove(outbox);
                        std::filesystem::create_directory(outbox);
                      },
                      "it is not a plain file"}),
    [](auto const& testInfo) { return testInfo.param.name; });

// The server stops in the middle and comes back; commits made meanwhile are kept and sent.
class PostgresProjectStoreFaultTest : public PostgresProjectStoreTest {
 protected:
  // These tests kill their server, so they start a private one that no other test depends on. The
  // server must be declared before the database, which is created on it, and thereby also outlives
  // it when the fixture is taken down.
  PostgresProjectStoreFaultTest() : m_server(qor::test::PgTestServer::startPrivate()), m_private(*m_server) {}

  // Hides the base class's open, so that the tests below reach the private server with the same
  // call; the outbox files are named as before.
  std::unique_ptr<PostgresProjectStore> open(std::string const& person) {
    return PostgresProjectStoreTest::open(person, m_private.conninfo());
  }

  std::unique_ptr<qor::test::PgTestServer> m_server;
  qor::test::PgTestDatabase m_private;
};

TEST_F(PostgresProjectStoreFaultTest, CommitsMadeWhileTheServerIsDownAreKeptAndSentOnceItIsBack) {
  auto anna = open("anna");
  anna->replace(smallProject(), {});
  auto bob = open("bob");
  (void)anna->load();
  (void)bob->load();

  m_server->kill();
  ProjectChanges offline;
  offline.addedIssues = {newIssue(kNew1, "made offline")};
  offline.removedIssues = {SmallProject::guid(SmallProject::kIssue1)};
  // The commit holds an arrival, a removal and a read mark, so each kind of change is checked for
  // surviving the outage.
  offline.issueReadStates = {{SmallProject::guid(SmallProject::kIssue3), true}};
  EXPECT_NO_THROW(anna->commit(offline));
  ASSERT_TRUE(anna->offline());
  EXPECT_THAT(*anna->offline(), Not(HasSubstr("\n")));
  ProjectChanges more;
  more.addedIssues = {newIssue(kNew2, "also offline")};
  anna->commit(more);
  EXPECT_EQ(anna->waitingCommits(), 2U);
  // Bob, offline too, marks an issue that anna removed meanwhile.
  ProjectChanges bobsMark;
  bobsMark.issueReadStates = {{SmallProject::guid(SmallProject::kIssue1), true},
                              {SmallProject::guid(SmallProject::kIssue4), true}};
  bob->commit(bobsMark);
  // Polling without a server brings nothing and does not throw; bob's window could go on as it is.
  EXPECT_TRUE(bob->poll().empty());

  m_server->resume();
  (void)pollUntil(*anna,
                  [&](RemoteChanges const&) { return !anna->offline() && anna->waitingCommits() == 0; });
  EXPECT_FALSE(anna->offline());
  EXPECT_EQ(anna->waitingCommits(), 0U);
  // Anna's commits were sent in the wait above, and bob is polled only now. His mark on issue 1
  // therefore reaches the server after that issue was removed, which is the order this test needs.
  RemoteChanges const seen = pollUntil(
      *bob, [&](RemoteChanges const& r) { return bob->waitingCommits() == 0 && r.addedIssues.size() >= 2; });
  EXPECT_FALSE(bob->offline());
  // Two separate commits kept offline arrive in the order in which they were made.
  EXPECT_THAT(guidsOf(seen.addedIssues), ElementsAre(Guid::parse(kNew1), Guid::parse(kNew2)));
  EXPECT_THAT(seen.removedIssues, ElementsAre(SmallProject::guid(SmallProject::kIssue1)));

  ProjectFile const bobsView = bob->load();
  // Four issues, plus the two arrivals, less the removed one, make five.
  EXPECT_EQ(bobsView.issues.size(), 5U);
  EXPECT_TRUE(readIn(bobsView, SmallProject::kIssue4));
  EXPECT_FALSE(readIn(bobsView, SmallProject::kIssue3));
  EXPECT_TRUE(readIn(anna->load(), SmallProject::kIssue3));
  // The mark on the removed issue was dropped without a word.
  postgres::PgConnection check(m_private.conninfo());
  // Asks the table directly and for all people, since a mark left behind for an issue that is gone
  // would not show in any loaded project.
  EXPECT_EQ(check
                .query("SELECT count(*) FROM issue_log.read_marks WHERE guid = $1::uuid",
                       postgres::PgParams().text(SmallProject::kIssue1))
                .integer(0, 0),
            0);
}

TEST_F(PostgresProjectStoreFaultTest, CommitsKeptOfflineOutliveTheProgramAndAreSentAtTheNextStart) {
  auto anna = open("anna");
  anna->replace(smallProject(), {});
  m_server->kill();
  ProjectChanges offline;
  offline.addedIssues = {newIssue(kNew1, "made before the program ended")};
  anna->commit(offline);
  // Stands for the end of the program: afterwards the commit exists only in the outbox file.
  anna.reset();
  // This failed open must leave the outbox untouched, or there would be nothing to send once the
  // server is back.
  EXPECT_THROW((void)open("anna"), ProjectStoreError);  // nothing to show without the server
  m_server->resume();
  anna = open("anna");
  EXPECT_EQ(anna->waitingCommits(), 0U);
  EXPECT_EQ(open("bob")->load().issues.size(), 5U);
}

}  // namespace
}  // namespace qor::issuelog

namespace qor::issuelog {
namespace {

// Imported BCF topics on the server: the archive's bytes as given, each person's read mark of
// the topic's issue their own, kept through a new import of the project file, gone with the
// issue.
TEST_F(PostgresProjectStoreTest, BcfTopicsAreSharedWithEachPersonsReadMark) {
  // The topic's issue is not among the issues of the project file, so a new import that kept only
  // what the file lists would lose the topic or its mark.
  auto anna = open("anna");
  auto bob = open("bob");
  ProjectFile const file = smallProject();
  anna->replace(file, SourceStamp{1, 2});
  std::string archive("PK\x03\x04", 4);
  // The explicit lengths keep the NUL that begins this part; the archive is 4 + 10 = 14 bytes with
  // a NUL and a byte that is not valid UTF-8. Unlike the texts refused above, these bytes have to
  // come back unchanged.
  archive += std::string("\0\xff\x7f binary", 10);
  StoredBcfTopic const topic{Guid::parse(kNew1), Guid::parse(kNew2), archive, false};
  anna->bcfTopicsPut({topic});

  ProjectChanges annaReads;
  // A topic is marked through the ordinary read states, under the Guid of its issue; no separate
  // call is needed for it.
  annaReads.issueReadStates = {{topic.issue, true}};
  anna->commit(annaReads);
  anna->replace(file, SourceStamp{3, 4});

  std::vector<StoredBcfTopic> const annas = anna->bcfTopics();
  ASSERT_EQ(annas.size(), 1U);
  EXPECT_EQ(annas[0].topic, topic.topic);
  EXPECT_EQ(annas[0].issue, topic.issue);
  EXPECT_EQ(annas[0].archive, archive);
  EXPECT_TRUE(annas[0].read);
  std::vector<StoredBcfTopic> const bobs = bob->bcfTopics();
  ASSERT_EQ(bobs.size(), 1U);
  EXPECT_FALSE(bobs[0].read);

  ProjectChanges removal;
  removal.removedIssues = {topic.issue};
  // Bob removes the issue although anna put the topic there, and it must be gone for her as well:
  // only the read mark is each person's own.
  bob->commit(removal);
  EXPECT_THAT(anna->bcfTopics(), IsEmpty());
}

}  // namespace
}  // namespace qor::issuelog
