#pragma once

#include <stdexcept>
#include <string>

namespace qor::postgres {

// A failed connection, statement or transfer. what() is one line: the connection as named in
// messages (never with its password), then the server's or the client library's reason.
// connectionLost() tells a dropped or refused connection (try again later) from a statement the
// server refused (the same statement will fail again).
class PgError : public std::runtime_error {
 public:
  PgError(std::string const& message, bool connectionLost, std::string sqlState = {});

  [[nodiscard]] bool connectionLost() const { return m_connectionLost; }
  // The server's five-character SQLSTATE code; empty when the server did not answer.
  [[nodiscard]] std::string const& sqlState() const { return m_sqlState; }

 private:
  bool m_connectionLost;
  std::string m_sqlState;
};

}  // namespace qor::postgres
