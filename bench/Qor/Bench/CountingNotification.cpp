/*
 * Counts each added issue and, separately, those whose notificationKind is 2, and answers true for
 * both.
 */
#include "Qor/Bench/CountingNotification.h"

#include "QorIssueUi/Application/Log/Issue/IssueInstance.h"

namespace qor::bench {

bool CountingNotification::boOnIssueAdded(log::issue::IssueInstance const& issue) {
  ++added;
  if (issue.notificationKind == 2) {
    ++notifying;
  }
  return true;
}

}  // namespace qor::bench
