#include "QorIssueUi/Qor/Postgres/PgTransaction.h"

#include "QorIssueUi/Qor/Postgres/PgConnection.h"

#include <libpq-fe.h>

namespace qor::postgres {

PgTransaction::PgTransaction(PgConnection& connection) : m_connection(connection) {
  m_connection.execute("BEGIN");
}

PgTransaction::~PgTransaction() {
  if (m_open && m_connection.isOpen()) {
    // A failed rollback leaves the server to abort the transaction when the connection closes.
    PQclear(PQexec(m_connection.handle(), "ROLLBACK"));
  }
}

void PgTransaction::commit() {
  m_open = false;
  m_connection.execute("COMMIT");
}

}  // namespace qor::postgres
