/*
 * Gives tests a PostgreSQL server, connection strings for it and short-lived databases on it. The
 * shared server must already be running, while a private one is started through the script and
 * stopped and deleted with its object. Connection settings are read once, at construction, from
 * the service file in the state folder; conninfo and uri are both built from them.
 */
#include "Qor/TestSupport/Pg/PgTestServer.h"

#include "QorIssueUi/Qor/Postgres/PgConnection.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>

namespace qor::test {

namespace {

// Splits at the first equals sign, so "host=a=b" stores "a=b" under "host". Blanks are kept,
// section headers are ignored, and a repeated key takes its last value. A file that cannot be
// opened gives an empty map.
std::map<std::string, std::string> readService(std::filesystem::path const& file) {
  std::ifstream in(file);
  std::map<std::string, std::string> values;
  std::string line;
  while (std::getline(in, line)) {
    std::size_t const equals = line.find('=');
    if (line.empty() || line.front() == '[' || line.front() == '#' || equals == std::string::npos) {
      continue;
    }
    values[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return values;
}

std::string percentEncoded(std::string const& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Unsigned, because a negative char would be invalid for isalnum and would break the table
  // index. A slash, 0x2F, has the halves 2 and 15 and becomes "%2F".
  for (unsigned char const c : text) {
    if (std::isalnum(c) != 0 || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4U];
      out += kHex[c & 15U];
    }
  }
  return out;
}

// Quotes let a value be empty or contain blanks; a'b becomes 'a\'b'.
std::string quotedValue(std::string const& value) {
  std::string out = "'";
  for (char const c : value) {
    if (c == '\'' || c == '\\') {
      out += '\\';
    }
    out += c;
  }
  return out + "'";
}

}  // namespace

PgTestServer& PgTestServer::suite() {
  // Initialized once, on first use. If the lambda throws, the static stays uninitialized and the
  // next call tries again.
  static PgTestServer* const server = [] {
    std::filesystem::path const state = QOR_PG_TEST_STATE_DIR;
    if (!std::filesystem::exists(state / "pg_service.conf")) {
      ADD_FAILURE() << "no test server runs (" << state.string()
                    << "); run the tests through ctest, which starts it";
      throw std::runtime_error("no PostgreSQL test server");
    }
    return new PgTestServer(state, false);  // lives until the process ends
  }();
  return *server;
}

std::unique_ptr<PgTestServer> PgTestServer::startPrivate() {
  static std::atomic<int> counter{0};
  // The process id separates test binaries running in parallel, the counter separates servers
  // within one process.
  std::filesystem::path const state =
      std::filesystem::path(QOR_PG_TEST_STATE_DIR).parent_path() /
      ("pg-test-server-private-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::string const command =
      std::string(QOR_PG_TEST_SERVER_SCRIPT) + " start " + state.string() + " >/dev/null";
  if (std::system(command.c_str()) != 0) {
    throw std::runtime_error("cannot start a private PostgreSQL test server");
  }
  return std::unique_ptr<PgTestServer>(new PgTestServer(state, true));
}

// m_service reads from the member m_stateDir, since the parameter has been moved from; m_stateDir
// must therefore stay declared before m_service.
PgTestServer::PgTestServer(std::filesystem::path stateDir, bool owned)
    : m_stateDir(std::move(stateDir)),
      m_owned(owned),
      m_service(readService(m_stateDir / "pg_service.conf")) {}

PgTestServer::~PgTestServer() {
  // A server obtained through suite() is not owned and keeps running for other tests.
  if (m_owned) {
    run("stop");
    std::error_code ignored;
    std::filesystem::remove_all(m_stateDir, ignored);
  }
}

void PgTestServer::run(char const* command) const {
  std::string const line =
      std::string(QOR_PG_TEST_SERVER_SCRIPT) + " " + command + " " + m_stateDir.string() + " >/dev/null 2>&1";
  if (std::system(line.c_str()) != 0) {
    throw std::runtime_error(std::string("pg-test-server.sh ") + command + " failed");
  }
}

std::string PgTestServer::conninfo(std::string const& database) const {
  std::string out = "dbname=" + quotedValue(database);
  for (char const* key : {"host", "port", "user", "passfile"}) {
    auto const found = m_service.find(key);
    if (found != m_service.end()) {
      out += std::string(" ") + key + "=" + quotedValue(found->second);
    }
  }
  return out;
}

std::string PgTestServer::uri(std::string const& database) const {
  std::string out = "postgresql:///" + percentEncoded(database);
  char separator = '?';
  for (char const* key : {"host", "port", "user", "passfile"}) {
    auto const found = m_service.find(key);
    if (found != m_service.end()) {
      out += separator + std::string(key) + "=" + percentEncoded(found->second);
      separator = '&';
    }
  }
  return out;
}

std::string PgTestServer::createDatabase() {
  static std::atomic<int> counter{0};
  std::random_device random;
  // The random part keeps names apart from databases left by an earlier process with the same id.
  std::string const name = "qor_t_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + "_" +
                           std::to_string(random() % 100000);
  postgres::PgConnection admin(conninfo("postgres"));
  admin.execute("CREATE DATABASE " + admin.quotedIdentifier(name));
  return name;
}

void PgTestServer::dropDatabase(std::string const& database) {
  postgres::PgConnection admin(conninfo("postgres"));
  // FORCE ends sessions still open on the database, which would otherwise make the drop fail. The
  // admin connection uses "postgres" because a session cannot drop its own database.
  admin.execute("DROP DATABASE IF EXISTS " + admin.quotedIdentifier(database) + " WITH (FORCE)");
}

void PgTestServer::kill() {
  run("kill");
}

void PgTestServer::resume() {
  run("resume");
}

PgTestDatabase::PgTestDatabase() : PgTestDatabase(PgTestServer::suite()) {}

// Keeps a reference, so the server must outlive this object.
PgTestDatabase::PgTestDatabase(PgTestServer& server) : m_server(server), m_name(server.createDatabase()) {}

PgTestDatabase::~PgTestDatabase() {
  // An exception must not leave the destructor, for instance when the test has killed the server.
  try {
    m_server.dropDatabase(m_name);
  } catch (std::exception const&) {
    // The server goes with its temporary folder at the end of the run anyway.
  }
}

}  // namespace qor::test
