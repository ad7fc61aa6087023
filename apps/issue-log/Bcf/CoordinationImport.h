#pragma once

#include "ProjectFile/ProjectFile.h"
#include "ProjectStore/ProjectStore.h"
#include "QorIssueUi/Bcf/BcfTopic.h"

#include <optional>
#include <string>
#include <vector>

namespace qor::issuelog {

// The BCF topics of a project at its open: those its store keeps, with an archive's merged in
// when one is imported, shown as issues (CoordinationTopics).
class CoordinationImport {
 public:
  struct Applied {
    // Every topic the log now shows, as kept.
    std::vector<bcf::BcfTopic> topics;
    // Why the topics are not kept, when the store keeps no topics or no changes.
    std::optional<std::string> notKept;
  };
  // Reads the store's topics, merges `incoming` in by topic Guid (merged), keeps what changed in
  // the store, and adds every topic to `file` with the read state the store keeps. Throws
  // ProjectStoreError when a stored topic cannot be read back.
  static Applied apply(ProjectStore& store, ProjectFile& file, std::vector<bcf::BcfTopic> const& incoming);

  // One topic as known and as an archive has it again: the fields of the one changed last (by
  // ModifiedDate, else CreationDate; the archive's on a tie), the comments and viewpoints of
  // both, each Guid once (the known ones first), the labels and related topics of both.
  [[nodiscard]] static bcf::BcfTopic merged(bcf::BcfTopic const& known, bcf::BcfTopic const& incoming);
};

}  // namespace qor::issuelog
