#pragma once

#include <sys/types.h>
#include <filesystem>
#include <optional>
#include <string>

namespace qor::issuelog {

// Which other process holds the lock of a project store's SQLite file (the lock SQLite takes on
// its lock bytes), so that a refused open can say where the project is open.
class StoreLockHolder {
 public:
  struct Process {
    pid_t pid = 0;
    std::string program;  // the file name it was started as; empty when not readable
  };

  // The process holding a lock that conflicts with a write lock on the file's lock bytes; nothing
  // when there is none, the file cannot be read or the holder is this process.
  [[nodiscard]] static std::optional<Process> of(std::filesystem::path const& store);
  // What a refused open says: "the project is open in another window (qor-issue-log, process
  // 1234); close it there first", "... in another program (NAME, process N) ...", or without a
  // holder found, "the project is open in another program; close it there first".
  [[nodiscard]] static std::string openElsewhere(std::filesystem::path const& store);
};

}  // namespace qor::issuelog
