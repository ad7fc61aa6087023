#pragma once

#include "ProjectFile/ProjectFile.h"
#include "ProjectStore/ProjectChanges.h"
#include "ProjectStore/StoredBcfTopic.h"
#include "QorIssueUi/Qor/Id/Guid.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace qor::issuelog {

// Which version of the project file a store was filled from: its size and modification time.
// Cheap to take at every open; a file touched without a change only costs a merge, which keeps
// everything the user did.
struct SourceStamp {
  std::uint64_t size = 0;
  std::int64_t modifiedNs = 0;  // nanoseconds since the epoch, as the file system reports it
  friend bool operator==(SourceStamp const&, SourceStamp const&) = default;
};

// The store of record of one project: what the log shows (the project's entries, issues with
// their read states, clashes) and what the user removed. A backend (the embedded SQLite file, a
// shared server later) implements these operations; each one is one transaction, all or
// nothing, and throws ProjectStoreError (one line naming the store) when it fails.
class ProjectStore {
 public:
  virtual ~ProjectStore() = default;

  // The whole project as stored, sections and issues in store order.
  [[nodiscard]] virtual ProjectFile load() = 0;
  // The project file version the store was last filled from; none for a store without a file.
  [[nodiscard]] virtual std::optional<SourceStamp> source() = 0;
  // The Guids of issues and clashes the user removed (tree delete, resolution, hide).
  [[nodiscard]] virtual std::unordered_set<Guid> removed() = 0;
  // Replaces everything but the removed Guids with `file` (a first import or a merge's result).
  virtual void replace(ProjectFile const& file, SourceStamp const& stamp) = 0;
  // Applies one idle step's changes.
  virtual void commit(ProjectChanges const& changes) = 0;
  // False when the changes go nowhere lasting (a folder that cannot be written).
  [[nodiscard]] virtual bool keepsChanges() const = 0;
  // The store as named in messages (its file).
  [[nodiscard]] virtual std::string const& name() const = 0;

  // The BCF topics imported into the project, in the order first imported. A store that keeps
  // none answers none.
  [[nodiscard]] virtual std::vector<StoredBcfTopic> bcfTopics() { return {}; }
  // Adds `topics`, replacing a stored topic of the same Guid (its read state with it). A store
  // that keeps none throws ProjectStoreError. Read states of the topics' issues are kept by
  // commit like those of every issue.
  virtual void bcfTopicsPut(std::vector<StoredBcfTopic> const& topics);
};

}  // namespace qor::issuelog
