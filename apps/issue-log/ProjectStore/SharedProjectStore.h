#pragma once

#include "ProjectStore/ProjectStore.h"
#include "ProjectStore/RemoteChanges.h"

#include <optional>
#include <string>

namespace qor::issuelog {

// A project store that several sessions (people, machines) use at once. Besides the operations
// of every store it answers what the others changed, and it may be cut off from the shared copy
// for a while: commits made then are kept durably on this machine and sent, in order, when the
// connection is back, each exactly once.
class SharedProjectStore : public ProjectStore {
 public:
  // What other sessions committed since the last call (or since load()); empty while offline.
  // Also where an offline store tries to connect again (at most once a second) and sends what
  // it kept. Never throws for a lost connection: the store goes offline instead.
  [[nodiscard]] virtual RemoteChanges poll() = 0;
  // Why the shared copy cannot be reached now; none while it can.
  [[nodiscard]] virtual std::optional<std::string> offline() const = 0;
  // Commits kept on this machine, waiting for the connection.
  [[nodiscard]] virtual std::size_t waitingCommits() const = 0;
  // Commits the shared copy refused for good (not for a lost connection), set aside on this
  // machine so that they hold back nothing: how many, where and the last reason, in one line;
  // none while there are none.
  [[nodiscard]] virtual std::optional<std::string> refusedCommits() const { return std::nullopt; }
};

}  // namespace qor::issuelog
