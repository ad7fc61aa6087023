#pragma once

#include "IssueLog/IssueLogPanel.h"
#include "QorIssueUi/Bcf/BcfArchiveReader.h"
#include "QorIssueUi/Bcf/BcfPlugin.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace qor::issuelog {

// File → Export BCF… and --bcf-node: every row the list shows for the selected tree node as one
// BCF archive, a topic per row, made as "Create BCF topic" makes it for that row alone (through
// the list's own context menu entry): a row of an imported topic's issue writes that topic again
// (its Guid, comments and viewpoints, with the plug-in's comment and status), any other row a new
// topic. The rows of one topic (one per object it selects) give it once.
class NodeTopicsExport {
 public:
  struct Outcome {
    // Where the archive went; empty when nothing was written, with `fault` saying why.
    std::optional<std::filesystem::path> archive;
    std::string fault;
    // The topics were made but their archive could not be written (else the node gave none).
    bool writeFailed = false;
  };

  // The archive "topics-<guid>.bcfzip" in the plug-in's output folder (a fresh Guid, so that no
  // earlier export is replaced). The list's selection is as it was afterwards. `plugin` must be
  // the one the panel's list was given. A node of more than `mostTopics` topics is refused (by
  // default the most an archive may hold for the importer to read it).
  static Outcome ofSelectedNode(IssueLogPanel& panel, bcf::BcfPlugin& plugin,
                                std::size_t mostTopics = bcf::BcfArchiveReader::kMostTopics);
};

}  // namespace qor::issuelog
