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
// offline survives the program's end. A commit the server refused for good is set aside in the
// same file (the table dead_letters, with the reason), so that it holds back nothing.
//
// Throws ProjectStoreError naming the file: an outbox that is damaged, empty (one is put in
// place only with its tables written, so an empty one was cut off), not a plain file of this
// user, or cannot be read, is refused and left as it is, with how to move it aside; it is never
// taken for an empty outbox.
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

  // Keeps a commit the server refused for good, with its reason; with `seq`, the waiting entry
  // it was goes in the same transaction.
  void setAside(Guid const& batch, ProjectChanges const& changes, std::optional<std::int64_t> seq,
                std::string const& reason);
  struct SetAside {
    std::size_t count = 0;
    std::string lastReason;
  };
  // The commits set aside so far; none when there are none.
  [[nodiscard]] std::optional<SetAside> setAside();

  // Ties the outbox to the project `projectId` (named `project` in messages): a new outbox, or
  // one made before outboxes named their project, or one with nothing in it, is given it; one
  // holding commits of another project is refused, so that they never reach this one.
  void belongsTo(std::string const& projectId, std::string const& project);

  [[nodiscard]] std::filesystem::path const& path() const { return m_path; }

 private:
  void create();
  // The detail of a refusal: why, and how to move the file aside.
  [[nodiscard]] std::string moveAside(std::string const& why) const;

  std::filesystem::path m_path;
  std::unique_ptr<sqlite::SqliteDatabase> m_database;
};

}  // namespace qor::issuelog
