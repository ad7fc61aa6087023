// The project store at 10k, 100k and 1M issues of generated project files (release build):
// the first open of a JSON project up to the first paint of the window (Qt, offscreen), a later
// open from the store, one read mark's idle step, and the peak RSS of each, against the JSON
// library's DOM parse of the same file alone. Every measurement runs in a process of its own, so
// that peaks and caches do not carry over; the parse and both opens run three times each, and
// the fastest run counts. Writes one JSON document for bench/report.py.
//
//   qor_bench_store OUT.json [SIZES]     SIZES: comma-separated issue counts

#include "IssueLog/HeadlessIssueLog.h"
#include "ProjectFile/ProjectFileLoader.h"
#include "ProjectStore/ProjectOpener.h"
#include "ProjectStore/SqliteProjectStore.h"
#include "Qor/Bench/StoreBenchSupport.h"
#include "Window/IssueLogWindow.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QApplication>
#include <QImage>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

using Clock = qor::bench::StoreBenchClock;
using qor::bench::msSince;
using qor::issuelog::HeadlessIssueLog;
using qor::issuelog::IssueLogWindow;
using qor::issuelog::ProjectOpener;

// What one child process measured.
struct Measured {
  double ms = 0.0;      // the measured work
  double partMs = 0.0;  // a named part of it (see the caller)
  double extra = 0.0;   // a further figure (see the caller)
  long peakRssKb = 0;   // the child's peak RSS
  bool ok = false;
};

// Runs `work` in a child process and answers what it measured, with the child's peak RSS.
template <class Work>
Measured inChild(Work work) {
  int fds[2];
  if (::pipe(fds) != 0) {
    return {};
  }
  std::cout.flush();
  pid_t const pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    Measured measured = work();
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    measured.peakRssKb = usage.ru_maxrss;
    measured.ok = true;
    ssize_t const written = ::write(fds[1], &measured, sizeof measured);
    ::_exit(written == static_cast<ssize_t>(sizeof measured) ? 0 : 1);
  }
  ::close(fds[1]);
  Measured measured;
  if (::read(fds[0], &measured, sizeof measured) != static_cast<ssize_t>(sizeof measured)) {
    measured = {};
  }
  ::close(fds[0]);
  ::waitpid(pid, nullptr, 0);
  return measured;
}

// Noise on a shared machine only ever adds time: the timed opens and the reference run this many
// times each, a process each, and the fastest counts (with the highest peak RSS of the runs).
constexpr int kRuns = 3;

// `work` in a child process `kRuns` times, `before` called here ahead of each run.
template <class Work, class Before>
Measured fastestInChildren(Work work, Before before) {
  Measured fastest;
  long peakRssKb = 0;
  bool ok = true;
  for (int run = 0; run < kRuns; ++run) {
    before();
    Measured const measured = inChild(work);
    ok = ok && measured.ok;
    peakRssKb = std::max(peakRssKb, measured.peakRssKb);
    if (run == 0 || measured.ms < fastest.ms) {
      fastest = measured;
    }
  }
  fastest.peakRssKb = peakRssKb;
  fastest.ok = ok;
  return fastest;
}

template <class Work>
Measured fastestInChildren(Work work) {
  return fastestInChildren(work, [] {});
}

// The window opened on `opened`, shown offscreen and painted once; answers the time up to the
// painted image, without closing the window and the store afterwards.
double openWindowAndPaint(ProjectOpener::Opened opened) {
  Clock::time_point const start = Clock::now();
  IssueLogWindow window(std::move(opened.file), opened.moreIssues);
  window.panel().recordTo(opened.store, opened.newIssues, opened.notKept);
  window.resize(1280, 800);
  window.show();
  QApplication::processEvents();
  QImage const painted = window.grab().toImage();
  double const ms = msSince(start);
  if (painted.isNull()) {
    std::cerr << "qor_bench_store: the window was not painted\n";
  }
  return ms;
}

// The store beside `file` and the files SQLite keeps next to it, so that the next open imports.
void removeStore(std::filesystem::path const& file) {
  std::filesystem::path const store = ProjectOpener::storePathOf(file);
  for (char const* suffix : {"", "-wal", "-shm", "-journal"}) {
    std::filesystem::remove(store.string() + suffix);
  }
}

QApplication& application() {
  static int argc = 1;
  static char name[] = "qor_bench_store";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(argc, argv);
  return app;
}

// The project opened and its window painted once; the part is the open alone (an import on the
// first open, reading the store on a later one).
Measured openedAndPainted(std::filesystem::path const& file,
                          ProjectOpener::Issues issues = ProjectOpener::Issues::WithPanel) {
  application();
  Clock::time_point const start = Clock::now();
  ProjectOpener::Opened opened = ProjectOpener::open(file, true, issues);
  Measured measured;
  measured.partMs = msSince(start);
  measured.ms = measured.partMs + openWindowAndPaint(std::move(opened));
  return measured;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: qor_bench_store OUT.json [SIZES]\n";
    return 2;
  }
  std::vector<std::size_t> const sizes = qor::bench::sizesOf(argc > 2 ? argv[2] : "10000,100000,1000000");
  std::filesystem::path const folder =
      std::filesystem::temp_directory_path() / ("qor-bench-store-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  nlohmann::json results = nlohmann::json::array();

  // The fixed costs every size pays and no size can shrink: constructing the application (not in
  // the open times, which start with it built) and the window of a project without issues, from
  // its construction to its first paint (which the open times do include).
  Measured const qtStart = inChild([] {
    Clock::time_point const start = Clock::now();
    application();
    Measured measured;
    measured.ms = msSince(start);
    return measured;
  });
  Measured const emptyWindow = inChild([] {
    application();
    ProjectOpener::Opened opened;
    opened.store = qor::issuelog::SqliteProjectStore::createInMemory("empty", opened.file, {});
    Measured measured;
    measured.ms = openWindowAndPaint(std::move(opened));
    return measured;
  });
  std::cout << "store bench: QApplication " << qtStart.ms << " ms, the window of an empty project "
            << emptyWindow.ms << " ms" << std::endl;

  for (std::size_t const issues : sizes) {
    std::filesystem::path const file = folder / ("project-" + std::to_string(issues) + ".json");
    qor::bench::writeGeneratedProjectFile(file, issues, 15);
    auto const fileBytes = std::filesystem::file_size(file);
    std::cout << "store bench: " << issues << " issues, " << fileBytes / 1e6 << " MB" << std::endl;

    // The reference: the file read and parsed into the JSON library's document.
    Measured const dom = fastestInChildren([&] {
      Clock::time_point const start = Clock::now();
      std::ifstream in(file, std::ios::binary);
      nlohmann::json const document = nlohmann::json::parse(in);
      Measured measured;
      measured.ms = msSince(start);
      measured.extra = static_cast<double>(document.size());
      return measured;
    });
    // The project-file loader alone, for the share of the import in the first open.
    Measured const load = inChild([&] {
      Clock::time_point const start = Clock::now();
      qor::issuelog::ProjectFile const loaded = qor::issuelog::loadProjectFile(file);
      Measured measured;
      measured.ms = msSince(start);
      measured.extra = static_cast<double>(loaded.issues.size());
      return measured;
    });
    // The first open: parse, import into the store, the window's first paint. The part is the
    // open (parse and import) alone. Each run begins without a store; the last one's stays for
    // the later opens.
    Measured const first =
        fastestInChildren([&] { return openedAndPainted(file); }, [&] { removeStore(file); });
    auto const storeBytes = std::filesystem::file_size(ProjectOpener::storePathOf(file));
    // A later open: the store read back, the window's first paint. The part is the open before
    // the window is made (the issues' rows are read while the panel makes their records).
    Measured const later = fastestInChildren([&] { return openedAndPainted(file); });
    // The same with the whole store read first and the records made after, for comparison.
    Measured const readFirst = inChild([&] { return openedAndPainted(file, ProjectOpener::Issues::InFile); });
    // One read mark and the idle step that commits it, the median of 101 (headless panel).
    Measured const mark = inChild([&] {
      ProjectOpener::Opened opened = ProjectOpener::open(file);
      HeadlessIssueLog log(opened.file);
      log.panel().recordTo(opened.store, opened.newIssues, opened.notKept);
      log.panel().idle();
      auto const stored = log.panel().store().issuesGet();
      std::vector<double> times;
      for (std::size_t i = 0; i < 101 && !stored.empty(); ++i) {
        auto const& issue = stored[(i * 7919) % stored.size()];
        log.panel().store().readStateSet({issue}, !issue->read);
        Clock::time_point const start = Clock::now();
        log.panel().idle();
        times.push_back(msSince(start));
      }
      std::sort(times.begin(), times.end());
      Measured measured;
      measured.ms = times.empty() ? 0.0 : times[times.size() / 2];
      return measured;
    });
    results.push_back({{"issues", issues},
                       {"fileBytes", fileBytes},
                       {"storeBytes", storeBytes},
                       {"domParseMs", dom.ms},
                       {"domParseRssKb", dom.peakRssKb},
                       {"loaderMs", load.ms},
                       {"loaderRssKb", load.peakRssKb},
                       {"firstOpenMs", first.ms},
                       {"firstOpenImportMs", first.partMs},
                       {"firstOpenRssKb", first.peakRssKb},
                       {"laterOpenMs", later.ms},
                       {"laterOpenStoreMs", later.partMs},
                       {"laterOpenRssKb", later.peakRssKb},
                       {"laterOpenReadFirstMs", readFirst.ms},
                       {"laterOpenReadFirstRssKb", readFirst.peakRssKb},
                       {"readMarkIdleMs", mark.ms},
                       {"ok", dom.ok && load.ok && first.ok && later.ok && readFirst.ok && mark.ok}});
    std::cout << results.back().dump() << std::endl;
    std::filesystem::remove(file);
    removeStore(file);
  }
  std::filesystem::remove_all(folder);
  std::ofstream(argv[1]) << nlohmann::json{{"paint", "Qt, offscreen platform"},
                                           {"applicationMs", qtStart.ms},
                                           {"emptyWindowMs", emptyWindow.ms},
                                           {"sizes", results}}
                                .dump(2)
                         << "\n";
  return 0;
}
