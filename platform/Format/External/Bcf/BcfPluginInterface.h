#pragma once

#include "QorIssueUi/Format/External/Bcf/BcfTopicRequest.h"
#include "QorIssueUi/Qor/Plugin/BaseInterface.h"

#include <string>

namespace qor::format::external::bcf::ui {

// Creates BCF topics from issues.
class BcfPluginInterface : public virtual qor::plugin::BaseInterface {
 public:
  // False when a topic cannot be created now (for example the output folder is not writable).
  [[nodiscard]] virtual bool canCreateTopic() const = 0;
  virtual void createTopic(std::string const& title, std::string const& description) = 0;
  // The list's way in: a topic for one row, with its issues and their objects. A plug-in that
  // does not override it gets createTopic with the request's title and description, so plug-ins
  // written against the two operations above see the same calls as before.
  virtual void createTopicForRow(BcfTopicRequest const& request) {
    createTopic(request.title, request.description);
  }
};

}  // namespace qor::format::external::bcf::ui
