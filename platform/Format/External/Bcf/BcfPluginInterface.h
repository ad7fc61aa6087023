#pragma once

#include "QorIssueUi/Qor/Plugin/BaseInterface.h"

#include <string>

namespace qor::format::external::bcf::ui {

// Creates BCF topics from issues.
class BcfPluginInterface : public virtual qor::plugin::BaseInterface {
public:
  // False when a topic cannot be created now (for example the output folder is not writable).
  [[nodiscard]] virtual bool canCreateTopic() const = 0;
  virtual void createTopic(std::string const& title, std::string const& description) = 0;
};

}  // namespace qor::format::external::bcf::ui
