#pragma once

#include "QorIssueUi/Application/Log/Issue/IssueInstance.h"

#include <memory>
#include <vector>

namespace qor::log::issue::ui {

// Through this the panel hands the issue list the issue instances of the selected tree node.
class IssueListControlInterface {
 public:
  virtual ~IssueListControlInterface() = default;
  // Adds rows for `issues` to what the list holds (the panel resets the list before a new node);
  // the column texts follow at the next vRebuildCache.
  virtual void setIssuesToDisplay(std::vector<std::shared_ptr<IssueInstance>>& issues) = 0;
};

}  // namespace qor::log::issue::ui
