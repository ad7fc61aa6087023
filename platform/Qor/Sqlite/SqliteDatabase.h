#pragma once

#include "QorIssueUi/Qor/Sqlite/SqliteStatement.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;

namespace qor::sqlite {

// One connection to an SQLite database, closed with the object. Statements handed out by
// prepared() are compiled once per SQL text and kept until the connection closes (the SQL texts
// are the call sites' literals, so the cache stays as small as the code). Every failure throws
// SqliteError.
class SqliteDatabase {
 public:
  enum class Mode {
    ReadWrite,        // an existing file, read and written
    ReadWriteCreate,  // created when missing
    ReadOnly,         // an existing file, never written, that nobody writes while it is open
    Memory,           // a private database in memory; `path` only names it in messages
  };

  SqliteDatabase(std::filesystem::path const& path, Mode mode);
  ~SqliteDatabase();
  SqliteDatabase(SqliteDatabase const&) = delete;
  SqliteDatabase& operator=(SqliteDatabase const&) = delete;

  // Runs SQL without parameters (one or more statements).
  void execute(std::string_view sql);
  // The cached statement for `sql`, reset and with no parameters bound. The reference stays valid
  // while the connection is open; one user at a time per SQL text.
  SqliteStatement& prepared(std::string const& sql);
  // The single integer the SQL answers (a PRAGMA, a COUNT), or `otherwise` without a row.
  [[nodiscard]] std::int64_t integer(std::string_view sql, std::int64_t otherwise = 0);
  // The first column of the first row as text (a PRAGMA such as journal_mode or
  // integrity_check); empty without a row.
  [[nodiscard]] std::string text(std::string_view sql);

  // For SqliteTransaction's destructor: a rollback that reports nothing.
  void rollbackQuietly() noexcept;

  [[nodiscard]] std::filesystem::path const& path() const { return m_path; }
  [[nodiscard]] sqlite3* handle() const { return m_connection; }

 private:
  std::filesystem::path m_path;
  sqlite3* m_connection = nullptr;
  std::map<std::string, std::unique_ptr<SqliteStatement>, std::less<>> m_statements;
};

}  // namespace qor::sqlite
