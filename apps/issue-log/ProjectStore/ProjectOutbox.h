#pragma once

#include "ProjectStore/ProjectChanges.h"
#include "QorIssueUi/Qor/Id/Guid.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace qor::sqlite {
class SqliteDatabase;
}

namespace qor::issuelog {

// The commits of a shared store that could not reach the server, kept in a small SQLite file on
// this machine until they are sent: each under the Guid that names it on the server, in commit
// order. Every push is durable when it returns (synchronous commit), so a commit the panel made
// offline survives the program's end. Throws std::runtime_error (one line naming the file) when
// the file cannot be used.
class ProjectOutbox {
 public:
  explicit ProjectOutbox(std::filesystem::path path);
  ~ProjectOutbox();
  ProjectOutbox(ProjectOutbox const&) = delete;
  ProjectOutbox& operator=(ProjectOutbox const&) = delete;

  struct Entry {
    std::int64_t seq = 0;
    Guid batch;
    ProjectChanges changes;
  };

  void push(Guid const& batch, ProjectChanges const& changes);
  // The oldest waiting entry, if any.
  [[nodiscard]] std::optional<Entry> front();
  void pop(std::int64_t seq);
  [[nodiscard]] std::size_t size();

  [[nodiscard]] std::filesystem::path const& path() const { return m_path; }

 private:
  std::filesystem::path m_path;
  std::unique_ptr<sqlite::SqliteDatabase> m_database;
};

}  // namespace qor::issuelog
