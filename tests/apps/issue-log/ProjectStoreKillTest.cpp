/*
 * Kills a driver process again and again while it changes a project's log, and checks the store
 * after each kill. Driver starts the process with its stdout on a pipe, waits for the first line,
 * kills it and returns all it wrote; parsed() reduces that to the last committed digest and the
 * one possibly being committed. The store must match one of the two. One project and store serve
 * all rounds, so each driver continues from what the previous kill left.
 */
#include "LogStateDigest.h"
#include "ProjectStore/ProjectOpener.h"
#include "ProjectStore/SqliteProjectStore.h"
#include "SmallProject.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

namespace qor::issuelog {
namespace {

using test::SmallProject;

// What the driver said before it was killed.
struct DriverLines {
  std::string lastCommitted;  // or the state it started from
  std::string pendingAfter;   // the step it may have been committing, empty when none
  std::size_t steps = 0;
};

// For example "start A", "pending B", "committed B", "pending C" gives lastCommitted B,
// pendingAfter C and one step.
DriverLines parsed(std::string const& output) {
  DriverLines lines;
  std::istringstream stream(output);
  std::string word;
  std::string digest;
  // A word without a digest, as a line cut off by the kill could leave, ends the loop without
  // being counted.
  while (stream >> word >> digest) {
    if (word == "start" || word == "committed") {
      lines.lastCommitted = digest;
      lines.pendingAfter.clear();
      lines.steps += word == "committed" ? 1 : 0;
    } else if (word == "pending") {
      lines.pendingAfter = digest;
    }
  }
  return lines;
}

class Driver {
 public:
  Driver(std::filesystem::path const& project, unsigned seed) {
    int fds[2];
    if (::pipe(fds) != 0) {
      throw std::runtime_error("pipe");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's stdout becomes the write end of the pipe, and the child drops its read end.
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::string const program = QOR_KILL_DRIVER;
    std::string const projectText = project.string();
    std::string const seedText = std::to_string(seed);
    // posix_spawn takes pointers to non-const char. The strings are named locals so that the
    // pointers stay valid during the call.
    char* const arguments[] = {const_cast<char*>(program.c_str()), const_cast<char*>(projectText.c_str()),
                               const_cast<char*>(seedText.c_str()), nullptr};
    int const spawned = posix_spawn(&m_pid, program.c_str(), &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    m_out = fds[0];
    if (spawned != 0) {
      throw std::runtime_error("cannot start " + program);
    }
  }
  ~Driver() {
    if (m_pid > 0) {
      ::kill(m_pid, SIGKILL);
      ::waitpid(m_pid, nullptr, 0);
    }
    ::close(m_out);
  }

  // Reads until the driver has said where it starts from (or ended).
  void awaitStart() {
    // Whatever arrives beyond the first line stays in m_text, and kill() appends to it, so no line
    // is lost.
    while (m_text.find('\n') == std::string::npos && readSome()) {
    }
  }
  // SIGKILL, then everything it wrote.
  std::string kill() {
    ::kill(m_pid, SIGKILL);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    // The process has been reaped, so its number may be reused; -1 keeps the destructor from
    // signalling or waiting for it.
    m_pid = -1;
    // This ends because the constructor closed its own copy of the write end: once the driver is
    // dead, read returns 0. With that copy open it would block for ever.
    while (readSome()) {
    }
    // False when the driver had already exited by itself, since the wait status then reports an
    // exit and not the signal.
    m_killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    return m_text;
  }
  [[nodiscard]] bool killed() const { return m_killed; }

 private:
  // Blocks until there is output. End of output and a read error both give false, which ends the
  // callers' loops.
  bool readSome() {
    char buffer[4096];
    ssize_t const got = ::read(m_out, buffer, sizeof buffer);
    if (got <= 0) {
      return false;
    }
    m_text.append(buffer, static_cast<std::size_t>(got));
    return true;
  }

  pid_t m_pid = -1;
  int m_out = -1;
  std::string m_text;
  bool m_killed = false;
};

// Uses the guid and read state of each issue, the same two values the driver puts into its
// digests, so the texts can be compared.
std::string storedDigest(SqliteProjectStore& store) {
  test::LogStateDigest digest;
  for (auto const& issue : store.load().issues) {
    digest.add(issue.guid, issue.read);
  }
  return digest.text();
}

// Issues arrive and are marked read while the program is killed at random moments; after every
// kill the store opens, is sound, and holds the log as one of the completed idle steps left it.
TEST(ProjectStoreKillTest, AKilledSessionLeavesTheLogOfACompletedIdleStep) {
  std::filesystem::path const folder =
      std::filesystem::temp_directory_path() / ("qor-project-store-kill-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::filesystem::path const project = folder / "small.json";
  std::ofstream(project, std::ios::binary) << SmallProject::json();
  (void)ProjectOpener::open(project);  // the import, before the first kill

  // The fixed seed repeats the waiting times, and the round number passed to the driver repeats
  // its choices; the exact moment of a kill still varies.
  std::mt19937 random(20261224);
  constexpr int kKills = 60;
  std::size_t steps = 0;
  std::size_t caughtMidStep = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    Driver driver(project, static_cast<unsigned>(kill));
    driver.awaitStart();
    std::this_thread::sleep_for(
        std::chrono::microseconds(std::uniform_int_distribution<int>(0, 30000)(random)));
    DriverLines const lines = parsed(driver.kill());
    ASSERT_TRUE(driver.killed()) << "the driver ended by itself:\n" << lines.lastCommitted;
    ASSERT_FALSE(lines.lastCommitted.empty()) << "kill " << kill << ": the driver never started";
    steps += lines.steps;

    // Closed at the end of each round, before the next driver opens the same file.
    std::unique_ptr<SqliteProjectStore> store =
        SqliteProjectStore::open(ProjectOpener::storePathOf(project), SqliteProjectStore::Access::Write);
    EXPECT_EQ(store->database().text("PRAGMA integrity_check"), "ok") << "kill " << kill;
    std::string const stored = storedDigest(*store);
    // After "committed A" and "pending B" the store may hold A, or B when the commit finished but
    // its report was not yet written. With no pending step, pendingAfter is empty and a difference
    // fails.
    if (stored != lines.lastCommitted) {
      EXPECT_EQ(stored, lines.pendingAfter)
          << "kill " << kill << ": the log is neither the last completed step (" << lines.lastCommitted
          << ") nor the one being committed";
      ++caughtMidStep;
    }
  }
  // The kills came while the program was working, not only before it did anything.
  EXPECT_GT(steps, static_cast<std::size_t>(kKills));
  std::filesystem::remove_all(folder);
  std::cout << kKills << " kills after " << steps << " idle steps, " << caughtMidStep
            << " of them between a commit and its report\n";
}

}  // namespace
}  // namespace qor::issuelog
