#pragma once

namespace qor::sqlite {

class SqliteDatabase;

// A write transaction for the object's scope: BEGIN IMMEDIATE on construction, ROLLBACK on
// destruction unless commit() succeeded, so that an exception leaves nothing half-applied.
// Not nested.
class SqliteTransaction {
 public:
  explicit SqliteTransaction(SqliteDatabase& database);
  ~SqliteTransaction();
  SqliteTransaction(SqliteTransaction const&) = delete;
  SqliteTransaction& operator=(SqliteTransaction const&) = delete;

  // Throws SqliteError when the commit fails; the transaction is rolled back then.
  void commit();

 private:
  SqliteDatabase& m_database;
  bool m_open = true;
};

}  // namespace qor::sqlite
