/*
 * Ties a write transaction to a scope through m_open.
 */
#include "QorIssueUi/Qor/Sqlite/SqliteTransaction.h"

#include "QorIssueUi/Qor/Sqlite/SqliteDatabase.h"

namespace qor::sqlite {

SqliteTransaction::SqliteTransaction(SqliteDatabase& database) : m_database(database) {
  m_database.execute("BEGIN IMMEDIATE");
}

SqliteTransaction::~SqliteTransaction() {
  if (m_open) {
    m_database.rollbackQuietly();
  }
}

void SqliteTransaction::commit() {
  m_database.execute("COMMIT");
  // Reached only when COMMIT did not throw; otherwise the destructor still rolls back.
  m_open = false;
}

}  // namespace qor::sqlite
