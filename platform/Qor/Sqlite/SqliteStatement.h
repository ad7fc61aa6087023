#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace qor::sqlite {

// One prepared statement, finalized with the object. Values are always bound as parameters
// (1-based indices), never spliced into the SQL text. Column accessors are 0-based and valid
// only until the next step() or reset(); text and blob views point into SQLite's own buffers.
// Parameters can be bound only before the first step() after a reset(). Every failure throws
// SqliteError.
class SqliteStatement {
 public:
  SqliteStatement(sqlite3* connection, std::string_view sql);
  ~SqliteStatement();
  SqliteStatement(SqliteStatement const&) = delete;
  SqliteStatement& operator=(SqliteStatement const&) = delete;

  SqliteStatement& bind(int index, std::int64_t value);
  SqliteStatement& bind(int index, double value);
  // The text is copied by SQLite (it may go before the statement runs).
  SqliteStatement& bind(int index, std::string_view text);
  SqliteStatement& bindBlob(int index, std::span<std::byte const> bytes);
  // Without a copy: the text or bytes must stay unchanged until the statement is reset (run()
  // resets it). For bulk inserts.
  SqliteStatement& bindUncopied(int index, std::string_view text);
  SqliteStatement& bindBlobUncopied(int index, std::span<std::byte const> bytes);
  SqliteStatement& bindNull(int index);

  // Runs one step: true while a row is there to read, false when the statement is done.
  bool step();
  // Steps to the end (for statements without rows), then resets.
  void run();
  // Ready to run again, with every parameter unbound (NULL).
  void reset();
  // Steps through every row, handing this statement to `row` at each (to read the columns),
  // then resets.
  template <typename Row>
  void forEachRow(Row&& row) {
    while (step()) {
      row(*this);
    }
    reset();
  }

  [[nodiscard]] bool isNull(int column) const;
  [[nodiscard]] std::int64_t integer(int column) const;
  [[nodiscard]] double real(int column) const;
  [[nodiscard]] std::string_view text(int column) const;
  [[nodiscard]] std::span<std::byte const> blob(int column) const;

 private:
  void check(int result) const;

  sqlite3* m_connection;
  sqlite3_stmt* m_statement = nullptr;
};

}  // namespace qor::sqlite
