#pragma once

namespace qor::postgres {

class PgConnection;

// A transaction for the object's scope: BEGIN on construction, ROLLBACK on destruction unless
// commit() succeeded, so that an exception leaves nothing half-applied on the server. Not nested.
class PgTransaction {
 public:
  explicit PgTransaction(PgConnection& connection);
  ~PgTransaction();
  PgTransaction(PgTransaction const&) = delete;
  PgTransaction& operator=(PgTransaction const&) = delete;

  // Throws PgError when the commit fails; nothing of the transaction is kept then.
  void commit();

 private:
  PgConnection& m_connection;
  bool m_open = true;
};

}  // namespace qor::postgres
