/*
 * Turns the panel's new-issue callbacks into a window title and status-line announcements. A count
 * change stores the number and sends the rebuilt title to the listener, which also gets the
 * current title as soon as it is set.
 */
#include "IssueLog/NewIssuesTitle.h"

#include <utility>

namespace qor::issuelog {

bool NewIssuesTitle::boOnIssueAdded(log::issue::IssueInstance const& issue) {
  if (m_live && issue.notificationKind == kNotificationKind) {
    m_status.messageSet("New issue needs attention: " + issue.text);
  }
  return true;
}

void NewIssuesTitle::vOnNewIssueCountChanged(std::size_t count) {
  m_count = count;
  if (m_listener) {
    m_listener(title());
  }
}

std::string NewIssuesTitle::title() const {
  return m_count == 0 ? std::string("Issue log") : "Issue log (" + std::to_string(m_count) + " new)";
}

void NewIssuesTitle::listenerSet(std::function<void(std::string const&)> listener) {
  m_listener = std::move(listener);
  if (m_listener) {
    m_listener(title());
  }
}

}  // namespace qor::issuelog
