#pragma once

#include "QorIssueUi/Qor/Postgres/PgNotification.h"
#include "QorIssueUi/Qor/Postgres/PgParams.h"
#include "QorIssueUi/Qor/Postgres/PgResult.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct pg_conn;

namespace qor::postgres {

// One connection to a PostgreSQL server, closed with the object. `conninfo` is what libpq takes
// (a postgresql:// URI or key=value pairs); what it leaves out comes from the usual libpq
// environment (PGHOST, PGUSER, PGSERVICE, ...) and the password file. The client encoding is
// UTF-8 whatever the environment says.
//
// Every statement takes its values as PgParams, never in its SQL text. Failures throw PgError
// naming the connection by name(): the conninfo without its password.
//
// Notifications: after listen(), the caller's loop watches socket() (readable: something came)
// or simply calls notifications() at its idle step; nothing here blocks waiting for one.
class PgConnection {
 public:
  enum class Connect {
    Wait,     // the constructor returns connected (or throws)
    InSteps,  // the constructor only starts; connectStep() goes on without waiting
  };
  explicit PgConnection(std::string const& conninfo, Connect how = Connect::Wait);
  // For Connect::InSteps: goes on connecting as far as it can without waiting; true once
  // connected. Throws PgError (connection lost) when connecting failed. Name resolution happens
  // in the constructor and may wait there.
  [[nodiscard]] bool connectStep();
  ~PgConnection();
  PgConnection(PgConnection const&) = delete;
  PgConnection& operator=(PgConnection const&) = delete;

  // Runs SQL that takes no values (schema statements, one or more of them).
  void execute(std::string const& sql);
  // Runs one statement with its parameters.
  PgResult query(std::string const& sql, PgParams const& params = {});

  // Subscribes to the channel; `channel` is quoted as an identifier.
  void listen(std::string_view channel);
  // NOTIFY through pg_notify, channel and payload as parameters; delivered at commit when inside
  // a transaction.
  void notify(std::string_view channel, std::string_view payload);
  // Whatever arrived since the last call, in arrival order, without waiting. Throws PgError
  // (connection lost) when the connection dropped.
  [[nodiscard]] std::vector<PgNotification> notifications();
  // The socket to watch for readability; -1 when the connection is gone.
  [[nodiscard]] int socket() const;
  [[nodiscard]] int backendPid() const;
  // The database connected to.
  [[nodiscard]] std::string database() const;
  // The server connected to, as libpq found it (from the conninfo, the environment or a service
  // file): "host:port", the host being a socket's folder for a local connection.
  [[nodiscard]] std::string server() const;

  // False once the server went away or the connection broke.
  [[nodiscard]] bool isOpen() const;
  // The conninfo as shown in messages: the password of a URI (user:password@ or password=) and
  // of key=value pairs replaced by "***".
  [[nodiscard]] std::string const& name() const { return m_name; }
  [[nodiscard]] static std::string withoutPassword(std::string_view conninfo);
  // `message` with every form of this connection's password in it replaced by "***" (for the
  // library's messages, which may quote parts of a malformed conninfo).
  [[nodiscard]] std::string scrubbed(std::string message) const;
  // `identifier` quoted for SQL text (for names such as databases, which cannot be parameters).
  [[nodiscard]] std::string quotedIdentifier(std::string_view identifier) const;

  // For PgCopyIn and PgTransaction.
  [[nodiscard]] pg_conn* handle() const { return m_connection.get(); }
  // Throws the PgError for a failed call: the library's last message, one line.
  [[noreturn]] void fail(std::string_view what) const;

 private:
  struct Finish {
    void operator()(pg_conn* connection) const;
  };
  std::string m_name;
  std::vector<std::string> m_secrets;
  std::unique_ptr<pg_conn, Finish> m_connection;
  bool m_connecting = false;
  int m_polling = 2;  // PGRES_POLLING_WRITING: what the library wants after a start
};

}  // namespace qor::postgres
