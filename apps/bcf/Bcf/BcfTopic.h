#pragma once

#include "QorIssueUi/Qor/Id/Guid.h"

#include <string>

namespace qor::bcf {

// What one archive says about its topic. Texts are UTF-8 that XML 1.0 can carry (XmlText).
struct BcfTopic {
  qor::Guid guid;
  std::string title;
  // Empty: the markup carries no description.
  std::string description;
  std::string topicType;
  std::string topicStatus;
  // xs:dateTime in UTC, "2026-12-22T16:11:55Z".
  std::string creationDate;
  std::string creationAuthor;
};

}  // namespace qor::bcf
