#pragma once

#include "QorIssueUi/Application/Log/Issue/IssueInstance.h"

#include <vector>

namespace qor::log::issue {

// The host's side of actions on issues from the issue list.
class IssueActionsInterface {
public:
  virtual ~IssueActionsInterface() = default;
  // Copies of the issues that the user's chosen solver resolved, in list order.
  virtual void issuesResolved(std::vector<IssueInstance> const& issues) = 0;
};

}  // namespace qor::log::issue
