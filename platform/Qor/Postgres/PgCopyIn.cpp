/*
 * Streams rows to the server during a COPY FROM STDIN. The constructor puts the connection into
 * copy mode; the value methods then append escaped text to one buffer, endRow() closes the row,
 * and the buffer goes out once it holds kBlock bytes. finish() sends the rest and collects the
 * server's verdict; without it the destructor cancels the COPY. Until one of the two has run, the
 * connection can take no other statement.
 */
#include "QorIssueUi/Qor/Postgres/PgCopyIn.h"

#include "QorIssueUi/Qor/Postgres/PgConnection.h"
#include "QorIssueUi/Qor/Postgres/PgError.h"

#include <libpq-fe.h>

#include <array>
#include <charconv>

namespace qor::postgres {

namespace {

constexpr std::size_t kBlock = std::size_t{1} << 20U;

// The status of a result, freeing it.
ExecStatusType statusOf(PGresult* result, std::string* message) {
  ExecStatusType const status = result != nullptr ? PQresultStatus(result) : PGRES_FATAL_ERROR;
  if (message != nullptr && result != nullptr) {
    *message = PQresultErrorMessage(result);
    while (!message->empty() && (message->back() == '\n' || message->back() == ' ')) {
      message->pop_back();
    }
  }
  PQclear(result);
  return status;
}

}  // namespace

PgCopyIn::PgCopyIn(PgConnection& connection, std::string const& sql) : m_connection(connection) {
  std::string message;
  if (statusOf(PQexec(m_connection.handle(), sql.c_str()), &message) != PGRES_COPY_IN) {
    m_open = false;
    if (!message.empty()) {
      throw PgError(m_connection.name() + ": COPY failed: " + m_connection.scrubbed(message),
                    !m_connection.isOpen());
    }
    m_connection.fail("COPY failed");
  }
  m_buffer.reserve(kBlock + 4096);
}

PgCopyIn::~PgCopyIn() {
  if (m_open) {
    // An error text makes the server fail the COPY; the results then have to be read until null
    // before the connection accepts another command.
    PQputCopyEnd(m_connection.handle(), "abandoned by the client");
    while (PGresult* const result = PQgetResult(m_connection.handle())) {
      PQclear(result);
    }
  }
}

void PgCopyIn::separate() {
  if (m_rowStarted) {
    m_buffer += '\t';
  }
  m_rowStarted = true;
}

PgCopyIn& PgCopyIn::text(std::string_view value) {
  // Checked before separate(), so a refused value leaves the row as it was.
  if (value.find('\0') != std::string_view::npos) {
    throw PgError("a text value holds a NUL character, which PostgreSQL text cannot store", false);
  }
  separate();
  for (char const c : value) {
    switch (c) {
      case '\\':
        // The text \N goes out as \\N and so is not taken for NULL; a bare tab or newline below
        // would end the column or the row.
        m_buffer += "\\\\";
        break;
      case '\t':
        m_buffer += "\\t";
        break;
      case '\n':
        m_buffer += "\\n";
        break;
      case '\r':
        m_buffer += "\\r";
        break;
      default:
        m_buffer += c;
    }
  }
  return *this;
}

PgCopyIn& PgCopyIn::integer(std::int64_t value) {
  separate();
  std::array<char, 24> digits{};
  auto const result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  m_buffer.append(digits.data(), result.ptr);
  return *this;
}

PgCopyIn& PgCopyIn::real(double value) {
  separate();
  std::array<char, 32> digits{};
  auto const result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  m_buffer.append(digits.data(), result.ptr);
  return *this;
}

PgCopyIn& PgCopyIn::boolean(bool value) {
  separate();
  m_buffer += value ? 't' : 'f';
  return *this;
}

PgCopyIn& PgCopyIn::null() {
  separate();
  m_buffer += "\\N";
  return *this;
}

void PgCopyIn::endRow() {
  m_buffer += '\n';
  m_rowStarted = false;
  if (m_buffer.size() >= kBlock) {
    flush();
  }
}

void PgCopyIn::raw(std::string_view rows) {
  // Goes past separate() and m_rowStarted, so it belongs between rows, not after a value still
  // waiting for endRow().
  m_buffer.append(rows);
  if (m_buffer.size() >= kBlock) {
    flush();
  }
}

void PgCopyIn::flush() {
  if (m_buffer.empty()) {
    return;
  }
  // 1 means only that the data was taken for sending; a row the server rejects shows up in
  // finish().
  if (PQputCopyData(m_connection.handle(), m_buffer.data(), static_cast<int>(m_buffer.size())) != 1) {
    m_connection.fail("COPY failed");
  }
  m_buffer.clear();
}

std::int64_t PgCopyIn::finish() {
  flush();
  // From here the COPY counts as ended, so the destructor does not end it twice; if flush() throws
  // before this, the destructor still cancels.
  m_open = false;
  if (PQputCopyEnd(m_connection.handle(), nullptr) != 1) {
    m_connection.fail("COPY failed");
  }
  std::int64_t rows = 0;
  std::string failure;
  // Read to the end even after a failure, as the connection stays busy until null comes back.
  while (PGresult* const result = PQgetResult(m_connection.handle())) {
    if (PQresultStatus(result) == PGRES_COMMAND_OK) {
      std::string_view const count = PQcmdTuples(result);
      std::from_chars(count.data(), count.data() + count.size(), rows);
      PQclear(result);
    } else {
      std::string message;
      statusOf(result, &message);
      failure = message;
    }
  }
  if (!failure.empty()) {
    throw PgError(m_connection.name() + ": COPY failed: " + m_connection.scrubbed(failure),
                  !m_connection.isOpen());
  }
  return rows;
}

}  // namespace qor::postgres
