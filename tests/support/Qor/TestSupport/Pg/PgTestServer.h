#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace qor::test {

// A PostgreSQL server of tests/support/pg/pg-test-server.sh: the suite's shared one (started by
// ctest before the tests that need it), or a private one a test starts, kills and resumes.
// Clients reach it through conninfo() or uri(): the socket folder, port, role and password file
// of its service file spelled out, so no environment needs changing.
class PgTestServer {
 public:
  // The suite's server. Fails the calling test (and throws) when ctest did not start one.
  static PgTestServer& suite();
  // A server of its own in a new temporary folder, stopped and removed with the object.
  static std::unique_ptr<PgTestServer> startPrivate();
  ~PgTestServer();
  PgTestServer(PgTestServer const&) = delete;
  PgTestServer& operator=(PgTestServer const&) = delete;

  // key=value pairs for libpq, and the same as a postgresql:// URI, for the database `database`.
  [[nodiscard]] std::string conninfo(std::string const& database) const;
  [[nodiscard]] std::string uri(std::string const& database) const;

  // A new empty database with a unique name; answers its name.
  [[nodiscard]] std::string createDatabase();
  void dropDatabase(std::string const& database);

  // Stops the server the hard way (as a crash would) and starts it again on the same data.
  // Private servers only.
  void kill();
  void resume();

 private:
  PgTestServer(std::filesystem::path stateDir, bool owned);
  void run(char const* command) const;

  std::filesystem::path m_stateDir;
  bool m_owned;
  std::map<std::string, std::string> m_service;
};

// A database of the suite's server for one test, dropped at the end.
class PgTestDatabase {
 public:
  PgTestDatabase();
  explicit PgTestDatabase(PgTestServer& server);
  ~PgTestDatabase();
  PgTestDatabase(PgTestDatabase const&) = delete;
  PgTestDatabase& operator=(PgTestDatabase const&) = delete;

  [[nodiscard]] std::string conninfo() const { return m_server.conninfo(m_name); }
  [[nodiscard]] std::string uri() const { return m_server.uri(m_name); }
  [[nodiscard]] std::string const& name() const { return m_name; }

 private:
  PgTestServer& m_server;
  std::string m_name;
};

}  // namespace qor::test
