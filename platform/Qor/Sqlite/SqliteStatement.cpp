/*
 * Compiles one SQL text and carries it through bind, step, column reads and reset. The bind calls
 * return the statement so they can be chained, and pass their result to check(), which turns a
 * failure into an exception. Step() has its own handling because a row and the end are both normal
 * results there.
 */
#include "QorIssueUi/Qor/Sqlite/SqliteStatement.h"

#include "QorIssueUi/Qor/Sqlite/SqliteError.h"

#include <sqlite3.h>

#include <climits>
#include <string>

namespace qor::sqlite {

SqliteStatement::SqliteStatement(sqlite3* connection, std::string_view sql) : m_connection(connection) {
  // The persistent flag tells SQLite that the statement will be kept and reused for long.
  int const result = sqlite3_prepare_v3(connection, sql.data(), static_cast<int>(sql.size()),
                                        SQLITE_PREPARE_PERSISTENT, &m_statement, nullptr);
  if (result != SQLITE_OK) {
    // A constructor that throws gets no destructor call, so the handle is released here;
    // finalizing null does nothing.
    sqlite3_finalize(m_statement);
    throw SqliteError(sqlite3_extended_errcode(connection), sqlite3_errmsg(connection));
  }
}

SqliteStatement::~SqliteStatement() {
  sqlite3_finalize(m_statement);
}

// The details come from the connection's latest error, so call this directly after the failing
// call.
void SqliteStatement::check(int result) const {
  if (result != SQLITE_OK) {
    throw SqliteError(sqlite3_extended_errcode(m_connection), sqlite3_errmsg(m_connection));
  }
}

SqliteStatement& SqliteStatement::bind(int index, std::int64_t value) {
  check(sqlite3_bind_int64(m_statement, index, value));
  return *this;
}

SqliteStatement& SqliteStatement::bind(int index, double value) {
  check(sqlite3_bind_double(m_statement, index, value));
  return *this;
}

SqliteStatement& SqliteStatement::bind(int index, std::string_view text) {
  check(sqlite3_bind_text64(m_statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
  return *this;
}

SqliteStatement& SqliteStatement::bindBlob(int index, std::span<std::byte const> bytes) {
  // An empty blob is a zero-length value, not NULL.
  static constexpr std::byte kNothing{};
  check(sqlite3_bind_blob64(m_statement, index, bytes.empty() ? &kNothing : bytes.data(), bytes.size(),
                            SQLITE_TRANSIENT));
  return *this;
}

SqliteStatement& SqliteStatement::bindUncopied(int index, std::string_view text) {
  check(sqlite3_bind_text64(m_statement, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8));
  return *this;
}

SqliteStatement& SqliteStatement::bindBlobUncopied(int index, std::span<std::byte const> bytes) {
  static constexpr std::byte kNothing{};
  check(sqlite3_bind_blob64(m_statement, index, bytes.empty() ? &kNothing : bytes.data(), bytes.size(),
                            SQLITE_STATIC));
  return *this;
}

SqliteStatement& SqliteStatement::bindNull(int index) {
  check(sqlite3_bind_null(m_statement, index));
  return *this;
}

bool SqliteStatement::step() {
  int const result = sqlite3_step(m_statement);
  if (result == SQLITE_ROW) {
    return true;
  }
  if (result == SQLITE_DONE) {
    return false;
  }
  // Code and message are copied before the reset, since a later SQLite call may overwrite both.
  // The bindings survive this reset.
  int const code = sqlite3_extended_errcode(m_connection);
  std::string const message = sqlite3_errmsg(m_connection);
  sqlite3_reset(m_statement);
  throw SqliteError(code, message);
}

void SqliteStatement::run() {
  while (step()) {
  }
  reset();
}

void SqliteStatement::reset() {
  sqlite3_reset(m_statement);
  sqlite3_clear_bindings(m_statement);
}

// Ask this before text() or blob(): once a read has converted the value, SQLite leaves its
// reported type undefined.
bool SqliteStatement::isNull(int column) const {
  return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

// NULL reads as 0, so only isNull() tells the two apart.
std::int64_t SqliteStatement::integer(int column) const {
  return sqlite3_column_int64(m_statement, column);
}

double SqliteStatement::real(int column) const {
  return sqlite3_column_double(m_statement, column);
}

std::string_view SqliteStatement::text(int column) const {
  auto const* const data = reinterpret_cast<char const*>(sqlite3_column_text(m_statement, column));
  // The size is asked after the text, because fetching the text may convert the value and change
  // its byte count.
  int const size = sqlite3_column_bytes(m_statement, column);
  return data == nullptr ? std::string_view() : std::string_view(data, static_cast<std::size_t>(size));
}

std::span<std::byte const> SqliteStatement::blob(int column) const {
  auto const* const data = static_cast<std::byte const*>(sqlite3_column_blob(m_statement, column));
  int const size = sqlite3_column_bytes(m_statement, column);
  // SQLite returns null for a zero-length blob as well as for NULL; both become an empty span.
  return data == nullptr ? std::span<std::byte const>() : std::span(data, static_cast<std::size_t>(size));
}

}  // namespace qor::sqlite
