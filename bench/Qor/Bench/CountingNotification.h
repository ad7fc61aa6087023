#pragma once

#include "QorIssueUi/UI/Log/Issue/NewIssuesNotificationInterface.h"

#include <cstddef>

namespace qor::bench {

// The host's new-issue hook; it only counts, as a host that shows a badge would only store.
class CountingNotification : public log::issue::ui::NewIssuesNotificationInterface {
 public:
  bool boOnIssueAdded(log::issue::IssueInstance const& issue) override;
  void vOnIssuesRemoved() override { ++removals; }
  void vOnNewIssueCountChanged(std::size_t count) override { newIssueCount = count; }

  std::size_t added = 0;
  std::size_t notifying = 0;
  std::size_t removals = 0;
  std::size_t newIssueCount = 0;
};

}  // namespace qor::bench
