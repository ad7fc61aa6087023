#pragma once

#include <stdexcept>
#include <string>

namespace qor::sqlite {

// A failed SQLite call: what() is SQLite's own message, code() its primary result code
// (SQLITE_BUSY, SQLITE_CORRUPT, SQLITE_NOTADB, ...), extendedCode() the extended one.
class SqliteError : public std::runtime_error {
 public:
  SqliteError(int extendedCode, std::string const& message);

  [[nodiscard]] int code() const { return m_extendedCode & 0xff; }
  [[nodiscard]] int extendedCode() const { return m_extendedCode; }

 private:
  int m_extendedCode;
};

}  // namespace qor::sqlite
