// The issue log's Qt window as a person meets it (release build, offscreen platform): the real
// qor-issue-log program, run in a process of its own per session, driven by keys and clicks
// through Qt's window-system input (bench/Qor/Bench/WindowDriver), over generated project files
// of each size. Every action is timed from its event to the end of the paint that shows its
// result, with the longest time the event loop was blocked meanwhile; the opens from the
// process's start, the close to the process's exit. Beside them, in the same run, the floors:
// a simdjson On Demand walk of every issue field plus a bulk SQLite insert of the rows (a first
// open), sqlite3's read of every column of the store's issues table (a later open), and the
// empty window's fixed cost. Writes one JSON document for bench/report.py.
//
//   qor_bench_window OUT.json [SIZES]      SIZES: comma-separated issue counts
//   (inside: qor_bench_window --drive open|actions RESULT START_NS -- PROGRAM ARGUMENTS...)

#include "Cli/IssueLogProgram.h"
#include "ProjectStore/ProjectOpener.h"
#include "Qor/Bench/StoreBenchSupport.h"
#include "Qor/Bench/WindowDriver.h"
#include "Qor/Bench/WindowFloors.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using qor::bench::WindowDriver;
using qor::bench::WindowFloors;
using qor::issuelog::ProjectOpener;

constexpr std::uint64_t kSeed = 15;

int runRuns() {
  char const* const runs = std::getenv("QOR_BENCH_WINDOW_RUNS");
  return runs != nullptr ? std::max(1, std::atoi(runs)) : 3;
}

// One session of the program: what its driver wrote, with the close up to the process's exit
// and the peak RSS.
struct Session {
  nlohmann::json figures;
  double closeMs = -1.0;
  long peakRssKb = 0;
  bool ok = false;
};

Session runSession(char const* self, char const* script, std::filesystem::path const& project,
                   std::filesystem::path const& resultFile) {
  std::filesystem::remove(resultFile);
  std::int64_t const startNs =
      std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
  std::string const start = std::to_string(startNs);
  std::string const result = resultFile.string();
  std::string const file = project.string();
  std::vector<char const*> arguments{self, "--drive",       script,       result.c_str(), start.c_str(),
                                     "--", "qor-issue-log", file.c_str(), nullptr};
  std::cout.flush();
  pid_t const pid = ::fork();
  if (pid == 0) {
    ::execv(self, const_cast<char* const*>(arguments.data()));
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  std::int64_t const exitNs =
      std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
  Session session;
  session.peakRssKb = usage.ru_maxrss;
  std::ifstream in(resultFile);
  if (!in || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::cerr << "qor_bench_window: the session on " << file << " failed (status " << status << ")\n";
    return session;
  }
  session.figures = nlohmann::json::parse(in);
  session.closeMs = static_cast<double>(exitNs - session.figures["closeAtNs"].get<std::int64_t>()) / 1e6;
  session.ok = true;
  return session;
}

// The store beside `file` and the files SQLite keeps next to it, so that the next open imports.
void removeStore(std::filesystem::path const& file) {
  std::filesystem::path const store = ProjectOpener::storePathOf(file);
  for (char const* suffix : {"", "-wal", "-shm", "-journal"}) {
    std::filesystem::remove(store.string() + suffix);
  }
}

nlohmann::json openFigures(std::vector<Session> const& sessions) {
  // The fastest run counts (noise only adds time), with the highest peak RSS of the runs.
  nlohmann::json best;
  long peak = 0;
  for (Session const& session : sessions) {
    if (!session.ok) {
      continue;
    }
    peak = std::max(peak, session.peakRssKb);
    double const rows = session.figures["firstRowsMs"].get<double>();
    if (best.is_null() || rows < best["firstRowsMs"].get<double>()) {
      best = {{"shownMs", session.figures["shownMs"]},
              {"firstPaintMs", session.figures["firstPaintMs"]},
              {"firstRowsMs", rows},
              {"blockMs", session.figures["openBlockMs"]},
              {"closeMs", session.closeMs}};
    }
  }
  double closeMs = -1.0;
  for (Session const& session : sessions) {
    if (session.ok && (closeMs < 0 || session.closeMs < closeMs)) {
      closeMs = session.closeMs;
    }
  }
  if (!best.is_null()) {
    best["closeMs"] = closeMs;
    best["peakRssKb"] = peak;
  }
  return best;
}

template <class Floor>
double fastest(Floor floor) {
  double best = -1.0;
  for (int run = 0; run < runRuns(); ++run) {
    double const ms = floor();
    best = best < 0 ? ms : std::min(best, ms);
  }
  return best;
}

int drive(int argc, char** argv) {
  if (argc < 8 || std::strcmp(argv[5], "--") != 0) {
    std::cerr << "qor_bench_window: --drive open|actions RESULT START_NS -- PROGRAM ARGUMENTS...\n";
    return 2;
  }
  WindowDriver::Script const script =
      std::strcmp(argv[2], "actions") == 0 ? WindowDriver::Script::Actions : WindowDriver::Script::Open;
  WindowDriver::installBeforeApplication(script, argv[3], std::stoll(argv[4]));
  // No built-in sample: the project file given keeps its store beside it, as a person's does.
  return qor::issuelog::IssueLogProgram::run(argc - 6, argv + 6, "", std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--drive") == 0) {
    return drive(argc, argv);
  }
  if (argc < 2) {
    std::cerr << "usage: qor_bench_window OUT.json [SIZES]\n";
    return 2;
  }
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  std::filesystem::path const self = std::filesystem::canonical("/proc/self/exe");
  std::vector<std::size_t> const sizes = qor::bench::sizesOf(argc > 2 ? argv[2] : "10000,100000,1000000");
  std::filesystem::path const folder = std::filesystem::temp_directory_path() / "qor-bench-window";
  std::filesystem::create_directories(folder);
  std::filesystem::path const resultFile = folder / "session.json";
  std::filesystem::path const scratch = folder / "floor.sqlite";

  nlohmann::json report;
  {
    // The empty window: a project without issues, opened and painted (its later open).
    std::filesystem::path const empty = folder / "window-0.json";
    qor::bench::writeGeneratedProjectFile(empty, 0, kSeed);
    removeStore(empty);
    std::vector<Session> sessions;
    for (int run = 0; run <= runRuns(); ++run) {
      Session session = runSession(self.c_str(), "open", empty, resultFile);
      if (run > 0) {  // the first imports
        sessions.push_back(std::move(session));
      }
    }
    report["empty"] = openFigures(sessions);
    std::cerr << "qor_bench_window: the empty window: " << report["empty"].dump() << "\n";
  }
  for (std::size_t const issues : sizes) {
    std::filesystem::path const project = folder / ("window-" + std::to_string(issues) + ".json");
    if (!std::filesystem::exists(project)) {
      qor::bench::writeGeneratedProjectFile(project, issues, kSeed);
    }
    nlohmann::json entry;
    entry["issues"] = issues;
    entry["fileBytes"] = std::filesystem::file_size(project);
    std::size_t rows = 0;
    entry["firstOpenFloorMs"] = fastest([&] { return WindowFloors::firstOpenMs(project, scratch, rows); });
    std::vector<Session> first;
    for (int run = 0; run < runRuns(); ++run) {
      removeStore(project);
      first.push_back(runSession(self.c_str(), "open", project, resultFile));
    }
    entry["firstOpen"] = openFigures(first);
    std::cerr << "qor_bench_window: " << issues << " first open: " << entry["firstOpen"].dump() << "\n";
    std::vector<Session> later;
    for (int run = 0; run < runRuns(); ++run) {
      later.push_back(runSession(self.c_str(), "open", project, resultFile));
    }
    entry["laterOpen"] = openFigures(later);
    std::cerr << "qor_bench_window: " << issues << " later open: " << entry["laterOpen"].dump() << "\n";
    entry["laterOpenFloorMs"] =
        fastest([&] { return WindowFloors::laterOpenMs(ProjectOpener::storePathOf(project), rows); });
    std::cerr << "qor_bench_window: " << issues << " actions:\n";
    Session const actions = runSession(self.c_str(), "actions", project, resultFile);
    if (actions.ok) {
      entry["actions"] = actions.figures["actions"];
      entry["actionsOpenMs"] = actions.figures["firstRowsMs"];
      entry["closeAfterActionsMs"] = actions.closeMs;
      entry["actionsPeakRssKb"] = actions.peakRssKb;
    }
    // The actions changed the store: the next run starts from the file again.
    removeStore(project);
    std::cerr << "qor_bench_window: " << issues << ": " << entry.dump() << "\n";
    report["sizes"].push_back(entry);
    std::ofstream(argv[1]) << report.dump(2) << "\n";
  }
  std::ofstream(argv[1]) << report.dump(2) << "\n";
  return 0;
}
