#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qor::postgres {

class PgConnection;

// Rows sent to the server with COPY ... FROM STDIN (text format), for loading many rows at
// once. Values are escaped into the COPY stream, never into SQL. Rows go out in blocks as they
// are added; finish() ends the COPY and answers the rows the server took. Destroyed unfinished
// (an exception on the way), the COPY is aborted and the server keeps none of its rows.
class PgCopyIn {
 public:
  // `sql` is the COPY statement, for example "COPY issue (guid, text) FROM STDIN".
  PgCopyIn(PgConnection& connection, std::string const& sql);
  ~PgCopyIn();
  PgCopyIn(PgCopyIn const&) = delete;
  PgCopyIn& operator=(PgCopyIn const&) = delete;

  // Throws PgError for text holding a NUL character.
  PgCopyIn& text(std::string_view value);
  PgCopyIn& integer(std::int64_t value);
  PgCopyIn& real(double value);
  PgCopyIn& boolean(bool value);
  PgCopyIn& null();
  void endRow();
  // Whole rows already in COPY text (tab-separated, escaped, each ending in a newline).
  void raw(std::string_view rows);
  std::int64_t finish();

 private:
  void separate();
  void flush();

  PgConnection& m_connection;
  std::string m_buffer;
  bool m_rowStarted = false;
  bool m_open = true;
};

}  // namespace qor::postgres
