#pragma once

#include "ProjectStore/ProjectOutbox.h"
#include "ProjectStore/SharedProjectCopy.h"
#include "ProjectStore/SharedProjectStore.h"
#include "QorIssueUi/Qor/Postgres/PgConnection.h"
#include "QorIssueUi/Qor/Postgres/PgError.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

namespace qor::issuelog {

// The project store on a team's PostgreSQL server: one database per project (the PROJECT of
// postgresql://HOST/PROJECT), its tables in the schema issue_log (docs/project-store.md has the
// schema and the rules). Issues, removals, resolutions and clashes belong to the team; read
// marks belong to the person this store was opened for, so one person's marks never change
// another's unread counts. Every statement takes its values as parameters.
//
// Sessions see each other's commits through LISTEN/NOTIFY: poll() answers what the others
// added and removed since the last call. Commits are serialised on the server, so every session
// sees them in the same order. A commit names itself by a Guid; the server applies a Guid once,
// and every operation in it is idempotent by the Guids of its issues (adding a stored or
// removed issue, removing a missing one, a read mark on an issue that is gone: nothing happens).
//
// Offline: when the server cannot be reached, commit() keeps the changes in the outbox file on
// this machine and returns; poll() connects again and sends them in order.
class PostgresProjectStore : public SharedProjectStore {
 public:
  static constexpr std::int64_t kSchemaVersion = 2;

  struct Options {
    std::string conninfo;  // a postgresql:// URI or libpq key=value pairs
    std::string person;    // whose read marks these are
    // Where commits made offline wait; empty: defaultOutbox() of the project connected to.
    std::filesystem::path outbox;
    // How long a commit (on the window's thread) waits for the project's write lock another
    // session holds, and how long any statement may run (an import's excepted), before the store
    // treats the server as out of reach: offline, commits kept in the outbox and sent later. A
    // commit holds the lock for milliseconds; an import or a merge of another session for
    // seconds, and commits made meanwhile wait in the outbox.
    std::chrono::milliseconds lockTimeout{500};
    std::chrono::milliseconds statementTimeout{30000};
    // How long an import or a merge waits for that lock (and the first open, which makes the
    // schema, for another making it).
    std::chrono::milliseconds openLockTimeout{10000};
    // Where this machine keeps its copy of the project (SharedProjectCopy), which open() shows
    // when the server cannot be reached; empty: none.
    std::filesystem::path copy{};
    // Commits sent on a thread of the store's own: commit() keeps them in the outbox (on this
    // machine, durably) and returns, so that a lock another session holds never keeps the
    // caller waiting; poll() passes over an idle step while that thread uses the connection.
    // Off: commit() sends on the caller's thread, bounded by lockTimeout.
    bool sendOnThread = false;
  };

  // Connects, makes the schema in an empty database and sends what the outbox kept. Throws
  // ProjectStoreError (one line, the conninfo without password) when the server cannot be
  // reached, the database holds a newer schema or something that is not ours. When the server
  // cannot be reached and Options::copy holds a copy of the project, the store opens offline
  // from it instead (takeCopy()): it connects again at poll() as after any lost connection.
  static std::unique_ptr<PostgresProjectStore> open(Options options);
  ~PostgresProjectStore() override;

  // False until a project was imported into the database.
  [[nodiscard]] bool holdsProject();

  [[nodiscard]] ProjectFile load() override;
  [[nodiscard]] std::optional<SourceStamp> source() override;
  [[nodiscard]] std::unordered_set<Guid> removed() override;
  // The bulk of it goes by COPY. Read marks of issues that stay are kept, for every person.
  void replace(ProjectFile const& file, SourceStamp const& stamp) override;
  void commit(ProjectChanges const& changes) override;
  [[nodiscard]] bool keepsChanges() const override { return true; }
  [[nodiscard]] std::string const& name() const override { return m_name; }
  [[nodiscard]] std::vector<StoredBcfTopic> bcfTopics() override;
  void bcfTopicsPut(std::vector<StoredBcfTopic> const& topics) override;

  [[nodiscard]] RemoteChanges poll() override;
  [[nodiscard]] std::optional<std::string> offline() const override;
  [[nodiscard]] std::size_t waitingCommits() const override { return m_waiting; }
  [[nodiscard]] std::optional<std::string> refusedCommits() const override;

  // Opened offline from this machine's copy: the project as it was kept (the first call takes
  // it). None for a store that reached its server at open.
  [[nodiscard]] std::optional<SharedProjectCopy::Kept> takeCopy() {
    return std::exchange(m_copy, std::nullopt);
  }
  // Keeps `file` (the project as this session loaded or stored it last) as this machine's copy
  // (Options::copy), unless the copy holds this revision already. A copy that cannot be written
  // is no fault of the open: its reason is answered, not thrown.
  std::optional<std::string> keepCopy(ProjectFile const& file);

  [[nodiscard]] std::string const& person() const { return m_options.person; }
  // The project's database on the server, as the status line names the project.
  [[nodiscard]] std::string const& database() const { return m_database; }

  // Where the outbox of a project and person lives by default: under $XDG_STATE_HOME (or
  // ~/.local/state)/qor-issue-log, named by a hash of both. `project` names the project as it
  // was reached: the server and database connected to (whatever of them came from the
  // environment or a service file rather than the URI) and the project's own id.
  [[nodiscard]] static std::filesystem::path defaultOutbox(std::string const& project,
                                                           std::string const& person);
  // The outbox this store keeps its offline commits in.
  [[nodiscard]] std::filesystem::path const& outbox() const { return m_options.outbox; }
  // The id the project was given when its schema was made: what tells it from every other
  // project, also one reached under the same address.
  [[nodiscard]] std::string const& projectId() const { return m_projectId; }

 private:
  explicit PostgresProjectStore(Options options);
  // The store of open() while its server cannot be reached, offline from this machine's copy.
  static std::unique_ptr<PostgresProjectStore> openFromCopy(Options options, SharedProjectCopy::Kept kept,
                                                            std::exception const& unreachable);
  void openOutbox();
  // The sending thread (Options::sendOnThread): sends what waits in the outbox whenever there is
  // something and a connection, until the store goes (what is left then waits for the next start).
  void startSending();
  void sendLoop();
  void setOffline(std::optional<std::string> reason);
  void wakeSender();

  void connect();
  void adopt(std::unique_ptr<postgres::PgConnection> connection);
  // One step of connecting again after the connection was lost; true once connected.
  bool reconnectStep();
  void prepareSchema();
  [[nodiscard]] static std::string projectIdOn(postgres::PgConnection& db);
  [[nodiscard]] std::string channel() const;
  // The session's bounds on waiting (Options::lockTimeout, statementTimeout).
  void settle(postgres::PgConnection& db) const;
  [[nodiscard]] ProjectFile loadFrom(postgres::PgConnection& db);
  void replaceOn(postgres::PgConnection& db, ProjectFile const& file, SourceStamp const& stamp);
  // Sends the outbox's commits; false when the connection went on the way.
  // The commit kept in the outbox, durably, behind those already waiting.
  void queue(Guid const& batch, ProjectChanges const& changes);
  bool sendWaiting();
  void apply(Guid const& batch, ProjectChanges const& changes);
  void lost(std::exception const& error);
  // Keeps a commit the server refused for good in the outbox's dead letters (with `seq`, the
  // waiting entry it was), and says so in refusedCommits().
  void setAside(Guid const& batch, ProjectChanges const& changes, std::optional<std::int64_t> seq,
                postgres::PgError const& error);
  void noteSetAside();
  [[noreturn]] void fail(std::exception const& error) const;
  [[nodiscard]] postgres::PgConnection& connection();
  // Runs `work` on the connection; when the connection turns out to have dropped since the last
  // statement, connects again and runs it once more (every caller's work is one transaction).
  template <typename Work>
  auto retried(Work&& work);

  Options m_options;
  std::string m_name;
  std::string m_database;
  std::string m_projectId;
  Guid m_session;
  std::unique_ptr<postgres::PgConnection> m_connection;
  std::unique_ptr<postgres::PgConnection> m_pending;  // connecting again, in steps
  std::unique_ptr<ProjectOutbox> m_outbox;
  // Guards m_connection, m_pending and every statement on the server: taken by the sending
  // thread for a round of sending, by poll() only when free, by the other operations.
  std::recursive_mutex m_connectionMutex;
  // Guards m_offline, m_refused, m_online and m_stopping, and every use of the outbox.
  mutable std::mutex m_stateMutex;
  std::recursive_mutex m_outboxMutex;
  std::condition_variable m_wake;
  std::optional<std::string> m_offline;
  std::optional<std::string> m_refused;
  std::atomic<std::size_t> m_waiting = 0;
  bool m_online = false;
  bool m_stopping = false;
  std::int64_t m_seenRevision = 0;
  bool m_catchUp = false;
  std::chrono::steady_clock::time_point m_lastAttempt{};
  std::optional<SharedProjectCopy::Kept> m_copy;
  // Opened from the copy: its BCF topics, answered until the server is back.
  std::optional<std::vector<StoredBcfTopic>> m_copyTopics;
  // Joined by the destructor, after a last round of sending.
  std::thread m_sender;
};

}  // namespace qor::issuelog
