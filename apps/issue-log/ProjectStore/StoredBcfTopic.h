#pragma once

#include "QorIssueUi/Qor/Id/Guid.h"

#include <string>

namespace qor::issuelog {

// A BCF topic another tool wrote, as a project store keeps it (docs/bcf.md): the topic's archive
// of its own (BCF 2.1, as the plug-in writes it) and the read state of the issue it is shown as.
struct StoredBcfTopic {
  Guid topic;
  Guid issue;
  std::string archive;
  bool read = false;
};

}  // namespace qor::issuelog
