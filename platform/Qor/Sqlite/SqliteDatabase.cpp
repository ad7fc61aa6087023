/*
 * Opens and owns one SQLite connection, runs SQL on it and keeps prepared statements for reuse.
 * prepared() hands out statements from a cache keyed by their SQL text, while integer() and text()
 * make one for a single answer and drop it. Failures of opening and of execute() become
 * SqliteError with the extended code. The connection is opened without its own mutex, so two
 * threads must not use it at once.
 */
#include "QorIssueUi/Qor/Sqlite/SqliteDatabase.h"

#include "QorIssueUi/Qor/Sqlite/SqliteError.h"

#include <sqlite3.h>

namespace qor::sqlite {

namespace {

// The path as the path part of a file: URI (%, ? and # escaped).
std::string uriPath(std::filesystem::path const& path) {
  std::string text;
  for (char const c : std::filesystem::absolute(path).string()) {
    if (c == '%' || c == '?' || c == '#') {
      static constexpr char kHex[] = "0123456789ABCDEF";
      text += '%';
      // '?' is 0x3F and becomes "%3F"; left bare it would start the URI's query and cut the path
      // short.
      text += kHex[(static_cast<unsigned char>(c) >> 4) & 0xf];
      text += kHex[static_cast<unsigned char>(c) & 0xf];
    } else {
      text += c;
    }
  }
  return text;
}

}  // namespace

SqliteDatabase::SqliteDatabase(std::filesystem::path const& path, Mode mode) : m_path(path) {
  int flags = SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
  std::string name = path.string();
  switch (mode) {
    case Mode::ReadWrite:
      flags |= SQLITE_OPEN_READWRITE;
      break;
    case Mode::ReadWriteCreate:
      flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
      break;
    case Mode::ReadOnly:
      // Immutable: no locks and no shared-memory file, which a folder that cannot be written
      // could not hold. Only for a file nobody writes while it is read.
      flags |= SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
      name = "file:" + uriPath(path) + "?immutable=1";
      break;
    case Mode::Memory:
      flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MEMORY;
      name = ":memory:";
      break;
  }
  int const result = sqlite3_open_v2(name.c_str(), &m_connection, flags, nullptr);
  if (result != SQLITE_OK) {
    // SQLite usually hands back a connection even when opening fails. Code and message are read
    // from it before it is closed, and it is closed here because the destructor does not run after
    // a throwing constructor.
    int const code = m_connection != nullptr ? sqlite3_extended_errcode(m_connection) : result;
    std::string const message =
        m_connection != nullptr ? sqlite3_errmsg(m_connection) : sqlite3_errstr(result);
    sqlite3_close_v2(m_connection);
    m_connection = nullptr;
    throw SqliteError(code, message);
  }
}

SqliteDatabase::~SqliteDatabase() {
  m_statements.clear();  // finalized before the connection goes
  sqlite3_close_v2(m_connection);
}

void SqliteDatabase::execute(std::string_view sql) {
  std::string const text(sql);
  char* message = nullptr;
  int const result = sqlite3_exec(m_connection, text.c_str(), nullptr, nullptr, &message);
  if (result != SQLITE_OK) {
    std::string const what = message != nullptr ? message : sqlite3_errmsg(m_connection);
    sqlite3_free(message);
    throw SqliteError(sqlite3_extended_errcode(m_connection), what);
  }
}

SqliteStatement& SqliteDatabase::prepared(std::string const& sql) {
  auto found = m_statements.find(sql);
  if (found == m_statements.end()) {
    found = m_statements.emplace(sql, std::make_unique<SqliteStatement>(m_connection, sql)).first;
  } else {
    // The same SQL gives the same statement object, so two uses of one SQL text must not overlap.
    found->second->reset();
  }
  return *found->second;
}

std::int64_t SqliteDatabase::integer(std::string_view sql, std::int64_t otherwise) {
  SqliteStatement statement(m_connection, sql);
  return statement.step() ? statement.integer(0) : otherwise;
}

std::string SqliteDatabase::text(std::string_view sql) {
  SqliteStatement statement(m_connection, sql);
  return statement.step() ? std::string(statement.text(0)) : std::string();
}

void SqliteDatabase::rollbackQuietly() noexcept {
  // The result is ignored: without an open transaction ROLLBACK fails, and SQLite may already have
  // rolled back by itself after an error.
  sqlite3_exec(m_connection, "ROLLBACK", nullptr, nullptr, nullptr);
}

}  // namespace qor::sqlite
