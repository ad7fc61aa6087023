// The project store on a PostgreSQL server (release build), at 10k and 1M issues of generated
// project files, on a throw-away server of its own (tests/support/pg/pg-test-server.sh):
//
// - import: PostgresProjectStore::replace of the whole project against a bare COPY of the same
//   issue rows (already in COPY text, into a table of the same columns) in the same run;
// - live: the time from an arrival committed by one process to its paint in the panel of another
//   (applied at the panel's idle step, then the panel rendered), median and 99th percentile. The
//   receiving panel runs its idle steps back to back; the window adds its wake-up tick (250 ms)
//   on top.
//
//   qor_bench_server OUT.json [SIZES] [ARRIVALS]   SIZES: comma-separated issue counts

#include "IssueLog/HeadlessIssueLog.h"
#include "ProjectFile/ProjectFileLoader.h"
#include "ProjectStore/PostgresProjectStore.h"
#include "Qor/Bench/StoreBenchSupport.h"
#include "QorIssueUi/Application/Log/Issue/StorageListenerInterface.h"
#include "QorIssueUi/Qor/Postgres/PgConnection.h"
#include "QorIssueUi/Qor/Postgres/PgCopyIn.h"

#include <sys/wait.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = qor::bench::StoreBenchClock;
using qor::bench::msSince;
using qor::issuelog::PostgresProjectStore;
using qor::issuelog::ProjectFile;
using qor::postgres::PgConnection;

// An integer count of nanoseconds, so that it can travel as decimal text inside an issue. Sender
// and receiver subtract each other's values, which works because both processes read the same
// clock on one machine.
std::int64_t nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// Reads key=value lines into a map. The split is at the first '=', so a value may itself contain
// one; a repeated key keeps its last value, and a file that cannot be opened gives an empty map.
std::map<std::string, std::string> serviceOf(std::filesystem::path const& file) {
  std::ifstream in(file);
  std::map<std::string, std::string> values;
  std::string line;
  while (std::getline(in, line)) {
    std::size_t const equals = line.find('=');
    // A line that contains '=' is not empty, so front() is valid once the first test has passed.
    // The second test skips section headers such as [name].
    if (equals != std::string::npos && line.front() != '[') {
      values[line.substr(0, equals)] = line.substr(equals + 1);
    }
  }
  return values;
}

// The server of this run, stopped with the object.
class BenchServer {
 public:
  // Waits for the script to end, and throws on a non-zero status before the service file is read.
  explicit BenchServer(std::filesystem::path state) : m_state(std::move(state)) {
    if (std::system((std::string(QOR_PG_TEST_SERVER_SCRIPT) + " start " + m_state.string()).c_str()) != 0) {
      throw std::runtime_error("cannot start the benchmark's PostgreSQL server");
    }
    m_service = serviceOf(m_state / "pg_service.conf");
  }
  ~BenchServer() {
    (void)std::system((std::string(QOR_PG_TEST_SERVER_SCRIPT) + " stop " + m_state.string()).c_str());
  }
  // A copy would run the stop command a second time for the same state folder.
  BenchServer(BenchServer const&) = delete;
  BenchServer& operator=(BenchServer const&) = delete;

  // Builds a libpq connection string from the service file's values. A key absent from that file
  // makes at() throw instead of yielding a half-filled string.
  [[nodiscard]] std::string conninfo(std::string const& database) const {
    std::string out = "dbname=" + database;
    for (char const* key : {"host", "port", "user", "passfile"}) {
      out += std::string(" ") + key + "='" + m_service.at(key) + "'";
    }
    return out;
  }

 private:
  std::filesystem::path m_state;
  std::map<std::string, std::string> m_service;
};

// Collects the texts of the issues that arrive in the panel's store.
class ArrivalSpy : public qor::log::issue::StorageListenerInterface {
 public:
  // Keeps the text alone: the send time is inside it, so nothing else of the issue is needed to
  // compute a latency.
  void issueAdded(std::shared_ptr<qor::log::issue::IssueInstance> const& issue, bool /*flag*/) override {
    texts.push_back(issue->text);
  }
  void issuesRemoved(
      std::vector<std::shared_ptr<qor::log::issue::IssueInstance>> const& /*issues*/) override {}
  void issuesRemoveAll() override {}
  void issueReadStateChanged(std::vector<std::shared_ptr<qor::log::issue::IssueInstance>> const& /*issues*/,
                             bool /*read*/) override {}
  std::vector<std::string> texts;
};

// Followed directly by the sender's nowNs() in decimal. Sender and receiver share this constant,
// as the receiver cuts off exactly its length before parsing the number.
constexpr char const* kArrivalPrefix = "bench arrival sent at ";

// The receiving process: a headless panel on the shared store; writes one latency (ms) per
// arrival to `out` once `arrivals` have come, or after a minute.
void receive(std::string const& conninfo, std::filesystem::path const& outbox, std::size_t arrivals,
             int ready, int out) {
  // The receiver has its own name and outbox, separate from the sender's, though both open the
  // same database.
  auto store =
      std::shared_ptr<PostgresProjectStore>(PostgresProjectStore::open({conninfo, "receiver", outbox}));
  qor::issuelog::HeadlessIssueLog log(store->load());
  log.panel().recordTo(store);
  // The spy has to be registered before the ready byte is written, because the parent starts
  // sending as soon as it reads that byte.
  auto spy = std::make_shared<ArrivalSpy>();
  log.panel().store().broadcaster().registerListener(spy);
  (void)log.render();
  // Sent after the first render, so that loading and painting the whole project do not count in
  // the first latency.
  char const go = 'r';
  (void)::write(ready, &go, 1);
  std::vector<double> latencies;
  // The limit ends the loop if some arrivals never come; without it the parent would wait on the
  // result pipe for good.
  Clock::time_point const until = Clock::now() + std::chrono::minutes(1);
  while (latencies.size() < arrivals && Clock::now() < until) {
    log.panel().idle();
    // Nothing came in this step, so there is nothing to paint. The short sleep keeps the loop from
    // spinning and can add about 0.2 ms to a latency.
    if (spy->texts.empty()) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      continue;
    }
    (void)log.render();
    // Taken once after the render: issues that came in the same step share this paint time but
    // keep their own send times.
    std::int64_t const painted = nowNs();
    for (std::string const& text : spy->texts) {
      if (text.starts_with(kArrivalPrefix)) {
        // Nanoseconds to milliseconds: sent at 5000000000 and painted at 5012500000 gives 12500000
        // / 1e6 = 12.5 ms.
        latencies.push_back(
            static_cast<double>(painted - std::stoll(text.substr(std::string(kArrivalPrefix).size()))) / 1e6);
      }
    }
    // Without this, the next round would count the same arrivals again with a later paint time.
    spy->texts.clear();
  }
  // A shortfall is reported, but the latencies that were collected are still sent to the parent.
  if (latencies.size() < arrivals) {
    std::cerr << "qor_bench_server: " << latencies.size() << " of " << arrivals
              << " arrivals came; status: " << log.panel().status().text() << "\n";
  }
  log.panel().store().broadcaster().unregisterListener(spy);
  (void)::write(out, latencies.data(), latencies.size() * sizeof(double));
}

// The defaults double as the answer of a run that failed; received = 0 tells it apart from a very
// fast one.
struct Latency {
  double medianMs = 0;
  double p99Ms = 0;
  std::size_t received = 0;
};

// Forks a receiver, waits until it is ready, commits the arrivals one by one, then reads the
// latencies back. The pattern is taken by value because each arrival overwrites its guid and text.
Latency liveLatency(std::string const& conninfo, std::filesystem::path const& folder,
                    ProjectFile::Issue pattern, std::size_t arrivals) {
  int ready[2];
  int results[2];
  if (::pipe(ready) != 0 || ::pipe(results) != 0) {
    return {};
  }
  // Output still buffered at the fork would be copied into the child, which could print it a
  // second time.
  std::cout.flush();
  pid_t const pid = ::fork();
  if (pid == 0) {
    ::close(ready[0]);
    ::close(results[0]);
    // The child must end right after this call: returning would carry on main's loop in a second
    // process, and its copy of BenchServer would stop the server.
    receive(conninfo, folder / "receiver.outbox", arrivals, ready[1], results[1]);
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(results[1]);
  // The parent has closed its write ends, so a child that dies before it is ready makes this read
  // return 0 instead of blocking.
  char go = 0;
  if (::read(ready[0], &go, 1) != 1) {
    return {};
  }
  auto sender = PostgresProjectStore::open({conninfo, "sender", folder / "sender.outbox"});
  for (std::size_t i = 0; i < arrivals; ++i) {
    qor::issuelog::ProjectChanges changes;
    pattern.guid = qor::Guid::generated();
    // Stamped just before the commit, so the commit's own duration is part of the latency.
    pattern.text = kArrivalPrefix + std::to_string(nowNs());
    changes.addedIssues = {pattern};
    sender->commit(changes);
    // Spaces the arrivals out: 300 of them take at least 1.5 s to send.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::vector<double> latencies;
  double value = 0;
  // Ends when the child exits and the last write end of the pipe closes, so the number of
  // latencies need not be sent.
  while (::read(results[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value)) {
    latencies.push_back(value);
  }
  ::close(results[0]);
  ::close(ready[0]);
  ::waitpid(pid, nullptr, 0);
  std::sort(latencies.begin(), latencies.end());
  Latency out;
  out.received = latencies.size();
  if (!latencies.empty()) {
    // Indexes into the sorted values: for 300 latencies the median is element 150 and the 99th
    // percentile element 297; for a single one both are element 0.
    out.medianMs = latencies[latencies.size() / 2];
    out.p99Ms = latencies[std::min(latencies.size() - 1, latencies.size() * 99 / 100)];
  }
  return out;
}

// The issue rows of the project in COPY text, as the store sends them.
std::string copyText(ProjectFile const& file) {
  std::string text;
  for (auto const& issue : file.issues) {
    // A PostgreSQL array literal: no objects give {}, two give {a,b}. A size above 1 means
    // something already follows the brace, so a comma is due.
    std::string objects = "{";
    for (auto const& object : issue.objects) {
      objects += (objects.size() > 1 ? "," : "") + object.toString();
    }
    objects += "}";
    std::string escaped;
    for (char const c : issue.text) {
      // In COPY text a tab ends a field, a line break ends a row and a backslash starts an escape,
      // so these characters in an issue's text have to be escaped.
      switch (c) {
        case '\\':
          escaped += "\\\\";
          break;
        case '\t':
          escaped += "\\t";
          break;
        case '\n':
          escaped += "\\n";
          break;
        case '\r':
          escaped += "\\r";
          break;
        default:
          escaped += c;
      }
    }
    // The field order must match the column list in bareCopyMs, because COPY assigns values by
    // position.
    text += issue.guid.toString() + '\t' + std::to_string(static_cast<int>(issue.type)) + '\t' +
            issue.system.toString() + '\t' + issue.action.toString() + '\t' + issue.message.toString() +
            '\t' + objects + '\t' + escaped + '\t' + (issue.read ? 't' : 'f') + '\t' +
            std::to_string(issue.notificationKind) + '\t' + nlohmann::json(issue.solvers).dump() + '\t' +
            (issue.solversWithoutActiveModel ? 't' : 'f') + '\t' + std::to_string(issue.time) + '\n';
  }
  return text;
}

// Answers the time from BEGIN to COMMIT; creating the table is left out. The table must not exist
// yet.
double bareCopyMs(PgConnection& db, std::string const& rows) {
  // COPY leaves out seq, which the identity fills in. The primary key and the unique guid mean
  // that upkeep of two indexes is part of the measured time.
  db.execute(
      "CREATE TABLE bare_issues(seq bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, guid uuid NOT NULL "
      "UNIQUE,"
      " type smallint NOT NULL, system uuid NOT NULL, action uuid NOT NULL, message uuid NOT NULL,"
      " objects uuid[] NOT NULL, text text NOT NULL, read boolean NOT NULL, notification integer NOT NULL,"
      " solvers text NOT NULL, solvers_without_active_model boolean NOT NULL, time double precision NOT "
      "NULL)");
  Clock::time_point const start = Clock::now();
  db.execute("BEGIN");
  qor::postgres::PgCopyIn copy(db,
                               "COPY bare_issues(guid, type, system, action, message, objects, text, read,"
                               " notification, solvers, solvers_without_active_model, time) FROM STDIN");
  // Whole lines in blocks of about a megabyte, as the store sends them.
  std::size_t at = 0;
  while (at < rows.size()) {
    std::size_t end = std::min(rows.size(), at + (std::size_t{1} << 20U));
    // Moves the block's end to the next line break, so no row is cut. With 100-byte lines the
    // first candidate, 1048576, becomes 1048600. At the end of the text the search starts on the
    // last character, which is itself the line break.
    end = rows.find('\n', end == rows.size() ? end - 1 : end);
    end = end == std::string::npos ? rows.size() : end + 1;
    copy.raw(std::string_view(rows).substr(at, end - at));
    at = end;
  }
  // The copy has to be finished before the connection can take COMMIT. The commit stays inside the
  // timing.
  copy.finish();
  db.execute("COMMIT");
  return msSince(start);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: qor_bench_server OUT.json [SIZES] [ARRIVALS]\n";
    return 2;
  }
  std::vector<std::size_t> const sizes = qor::bench::sizesOf(argc > 2 ? argv[2] : "10000,1000000");
  std::size_t const arrivals = argc > 3 ? std::stoul(argv[3]) : 300;
  // The process id keeps the folders of parallel runs apart.
  std::filesystem::path const folder =
      std::filesystem::temp_directory_path() / ("qor-bench-server-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  nlohmann::json results = nlohmann::json::array();
  {
    // The inner scope stops the server before remove_all deletes the folder that holds its state.
    BenchServer server(folder / "server-state");
    for (std::size_t const issues : sizes) {
      std::filesystem::path const path = folder / ("project-" + std::to_string(issues) + ".json");
      qor::bench::writeGeneratedProjectFile(path, issues, 19);
      ProjectFile const file = qor::issuelog::loadProjectFile(path);
      std::filesystem::remove(path);
      std::string const database = "bench_" + std::to_string(issues);
      // CREATE and DROP DATABASE must be issued from another database, hence a separate connection
      // to "postgres" that stays open for the whole round.
      PgConnection admin(server.conninfo("postgres"));
      admin.execute("CREATE DATABASE " + admin.quotedIdentifier(database));
      std::string const conninfo = server.conninfo(database);

      double bare = 0;
      {
        PgConnection db(conninfo);
        // Built before the timing starts, so the formatting of the rows does not count towards the
        // bare COPY.
        std::string const rows = copyText(file);
        bare = bareCopyMs(db, rows);
        // The table and this connection are gone before the import into the same database begins.
        db.execute("DROP TABLE bare_issues");
      }
      double import = 0;
      {
        auto store = PostgresProjectStore::open({conninfo, "importer", folder / "importer.outbox"});
        Clock::time_point const start = Clock::now();
        store->replace(file, {});
        import = msSince(start);
      }
      // Runs after the import, so the receiver loads and renders the full project. The pattern is
      // its first issue, so a size has to be at least 1.
      Latency const live = liveLatency(conninfo, folder, file.issues.front(), arrivals);
      results.push_back({{"issues", issues},
                         {"importMs", import},
                         {"bareCopyMs", bare},
                         {"importToBareCopy", bare > 0 ? import / bare : 0.0},
                         {"arrivals", arrivals},
                         {"received", live.received},
                         {"arrivalToPaintMedianMs", live.medianMs},
                         {"arrivalToPaintP99Ms", live.p99Ms}});
      std::cout << results.back().dump() << std::endl;
      // FORCE ends sessions still connected to the database, which would otherwise make the drop
      // fail.
      admin.execute("DROP DATABASE " + admin.quotedIdentifier(database) + " WITH (FORCE)");
    }
  }
  std::filesystem::remove_all(folder);
  std::ofstream(argv[1]) << nlohmann::json{{"paint", "headless panel render"}, {"sizes", results}}.dump(2)
                         << "\n";
  return 0;
}
