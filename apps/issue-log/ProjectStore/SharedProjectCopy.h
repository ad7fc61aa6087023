#pragma once

#include "ProjectFile/ProjectFile.h"
#include "ProjectStore/ProjectStore.h"
#include "ProjectStore/StoredBcfTopic.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qor::issuelog {

// The last copy of a shared project kept on this machine, so that the project opens while its
// server cannot be reached: the project as this person last opened it (their read marks), in an
// embedded store file of mode 0600, with where it came from. It is what the person saw, not the
// shared copy: what others did since shows once the server is back.
class SharedProjectCopy {
 public:
  // Where the copy came from and up to where it holds the shared copy.
  struct Origin {
    std::string projectId;         // the project's own id on the server
    std::string database;          // the database the project is named by
    std::filesystem::path outbox;  // where its offline commits wait
    std::int64_t revision = 0;     // the last change of the shared copy it holds
    std::int64_t keptAt = 0;       // when it was kept, seconds since 1970
  };
  struct Kept {
    ProjectFile file;
    SourceStamp stamp;  // of the project file the server's project was last imported from
    Origin origin;
    std::vector<StoredBcfTopic> topics;  // the imported BCF topics, with this person's read marks
  };

  // Where the copy of a project lives by default: under $XDG_STATE_HOME (or ~/.local/state)/
  // qor-issue-log, named by a hash of how the project is reached, as far as it is known without
  // the server (`reachedAs`: the URI without its password, and the libpq environment that fills
  // what it leaves out) and of the person.
  [[nodiscard]] static std::filesystem::path defaultPath(std::string const& reachedAs,
                                                         std::string const& person);
  // How a project given by `conninfo` (without password) is reached, as far as this machine knows
  // without asking the server: the text and the libpq environment variables that fill it.
  [[nodiscard]] static std::string reachedAs(std::string const& conninfo);

  // Keeps `file` and `topics` at `path` in place of what was there: a new file, built beside it
  // and renamed over it, so that the copy is the old one or the new one whole. Throws
  // ProjectStoreError naming the copy.
  static void keep(std::filesystem::path const& path, ProjectFile const& file, SourceStamp const& stamp,
                   std::vector<StoredBcfTopic> const& topics, Origin const& origin);
  // Where the copy at `path` came from; none when there is no copy there (or it cannot be read).
  [[nodiscard]] static std::optional<Origin> originOf(std::filesystem::path const& path);
  // The copy at `path`; none when there is none. Throws ProjectStoreError naming the copy when it
  // cannot be read.
  [[nodiscard]] static std::optional<Kept> read(std::filesystem::path const& path);
};

}  // namespace qor::issuelog
