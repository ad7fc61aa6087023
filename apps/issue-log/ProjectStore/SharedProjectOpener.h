#pragma once

#include "ProjectStore/ProjectOpener.h"

#include <filesystem>
#include <optional>
#include <string>

namespace qor::issuelog {

// Opens a project on a team's server (--store postgresql://HOST/PROJECT). With a project file,
// the file is imported into the server the first time and merged into it (the embedded store's
// rules, docs/project-store.md) when it changed since the last import; without one, the server's
// project is opened as it is. Throws ProjectFileError for a project file that cannot be used and
// ProjectStoreError for a server or database that cannot be used (nothing is written then).
// Every open that reaches the server keeps the project as opened on this machine; an open while
// the server cannot be reached shows that copy instead, offline (its changes wait in the outbox).
class SharedProjectOpener {
 public:
  struct Request {
    std::string conninfo;
    std::string person;
    std::optional<std::filesystem::path> projectFile;
    // Where commits made offline wait; PostgresProjectStore::defaultOutbox of the project
    // connected to when not given.
    std::optional<std::filesystem::path> outbox;
    // Where this machine keeps its copy of the project, shown when the server cannot be reached
    // (SharedProjectCopy); when not given, beside the outbox given, else
    // SharedProjectCopy::defaultPath.
    std::optional<std::filesystem::path> copy{};
  };

  [[nodiscard]] static ProjectOpener::Opened open(Request const& request);
};

}  // namespace qor::issuelog
