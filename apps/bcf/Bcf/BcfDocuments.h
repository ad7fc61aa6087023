#pragma once

#include "QorIssueUi/Bcf/BcfPlugin.h"
#include "QorIssueUi/Bcf/BcfTopic.h"

#include <string>

namespace qor::bcf {

// The XML documents of a one-topic archive, as UTF-8 text. Each answers a complete document that
// validates against the schema of its version, given a topic whose texts are XML-safe and, for
// 3.0, not blank where the schema asks for content (title, type, status, author).
class BcfDocuments {
 public:
  // "bcf.version".
  [[nodiscard]] static std::string version(BcfVersion version);
  // "<topic-guid>/markup.bcf".
  [[nodiscard]] static std::string markup(BcfTopic const& topic, BcfVersion version);
  // "extensions.xml" (3.0 only): the topic types, statuses and users the archive uses.
  [[nodiscard]] static std::string extensions(BcfTopic const& topic);
};

}  // namespace qor::bcf
