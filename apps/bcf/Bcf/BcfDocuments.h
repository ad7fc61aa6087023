#pragma once

#include "QorIssueUi/Bcf/BcfPlugin.h"
#include "QorIssueUi/Bcf/BcfTopic.h"

#include <span>
#include <string>

namespace qor::bcf {

// The XML documents of a one-topic archive, as UTF-8 text. Each answers a complete document that
// validates against the schema of its version, given a topic whose texts are XML-safe and, for
// 3.0, not blank where the schema asks for content (title, type, status, author, comment texts)
// and whose viewpoints have a camera-less form that version allows (see viewpoint).
class BcfDocuments {
 public:
  // "bcf.version".
  [[nodiscard]] static std::string version(BcfVersion version);
  // "<topic-guid>/markup.bcf": the topic's fields, its comments and its viewpoints' entries.
  // 2.1 has no Guid for a document reference and 3.0 names internal documents through a
  // documents.xml this writer does not make, so a 3.0 markup keeps only external references.
  [[nodiscard]] static std::string markup(BcfTopic const& topic, BcfVersion version);
  // "<topic-guid>/<viewpoint.file>": the components (selection, visibility, coloring) and no
  // camera. 2.1 allows a viewpoint without camera; 3.0 asks for one, which the writer does not
  // make up (a viewer would jump to a place nobody chose): there the document lacks only that.
  [[nodiscard]] static std::string viewpoint(BcfTopic::Viewpoint const& viewpoint, BcfVersion version);
  // "extensions.xml" (3.0 only): the topic types, statuses, priorities, labels and users the
  // archive uses.
  [[nodiscard]] static std::string extensions(BcfTopic const& topic);
  // The same for an archive of several topics: each value once, in the topics' order.
  [[nodiscard]] static std::string extensions(std::span<BcfTopic const> topics);
};

}  // namespace qor::bcf
