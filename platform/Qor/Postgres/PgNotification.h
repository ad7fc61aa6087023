#pragma once

#include <string>

namespace qor::postgres {

// One NOTIFY the connection received: its channel, its payload and the server process that sent
// it (a connection's own notifications carry its own backendPid()).
struct PgNotification {
  std::string channel;
  std::string payload;
  int senderPid = 0;
};

}  // namespace qor::postgres
