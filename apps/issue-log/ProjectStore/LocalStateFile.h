#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace qor::issuelog {

// Where this machine keeps a file of its own for a team's project (the outbox, the copy of the
// project): in the person's state folder ($XDG_STATE_HOME, else ~/.local/state, else the
// temporary folder), under qor-issue-log/, named by `prefix`, a hash of `key` and `extension`.
// The same key gives the same name in every session; the key's text (which may hold a server's
// address) does not appear in it.
class LocalStateFile {
 public:
  [[nodiscard]] static std::filesystem::path path(std::string_view key, std::string_view prefix,
                                                  std::string_view extension);
};

}  // namespace qor::issuelog
