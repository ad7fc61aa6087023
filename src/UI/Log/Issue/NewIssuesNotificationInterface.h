#pragma once

#include "QorIssueUi/Application/Log/Issue/IssueInstance.h"

#include <cstddef>

namespace qor::log::issue::ui {

// The host's hook for new issues; it must outlive the panel.
class NewIssuesNotificationInterface {
public:
  virtual ~NewIssuesNotificationInterface() = default;
  // An added issue was accepted by the panel's filters. The result is not used.
  virtual bool boOnIssueAdded(IssueInstance const& issue) = 0;
  // Some or all issues were removed from the store.
  virtual void vOnIssuesRemoved() = 0;
  // The number of new issues is now `count`.
  virtual void vOnNewIssueCountChanged(std::size_t count) = 0;
};

}  // namespace qor::log::issue::ui
