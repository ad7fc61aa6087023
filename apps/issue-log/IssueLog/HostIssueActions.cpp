/*
 * Gathers the Guids of resolved issues in a set, so a repeated one counts once, and later removes
 * the matching issues. removePending() scans the store because issuesRemove() takes shared
 * pointers, while issuesResolved() receives plain instances.
 */
#include "IssueLog/HostIssueActions.h"

#include <utility>

namespace qor::issuelog {

HostIssueActions::HostIssueActions(std::weak_ptr<log::issue::IssueStorage> store, StatusLine& status)
    : m_store(std::move(store)), m_status(status) {}

void HostIssueActions::issuesResolved(std::vector<log::issue::IssueInstance> const& issues) {
  for (auto const& issue : issues) {
    m_pending.insert(issue.guid);
  }
}

std::size_t HostIssueActions::removePending() {
  if (m_pending.empty()) {
    return 0;
  }
  // Emptied before the store is touched, so issues resolved during the removal would wait for the
  // next call.
  std::set<Guid> const pending = std::exchange(m_pending, {});
  std::shared_ptr<log::issue::IssueStorage> const store = m_store.lock();
  if (!store) {
    return 0;
  }
  std::vector<std::shared_ptr<log::issue::IssueInstance>> resolved;
  for (auto const& issue : store->issuesGet()) {
    if (pending.contains(issue->guid)) {
      resolved.push_back(issue);
    }
  }
  store->issuesRemove(resolved);
  std::size_t const count = resolved.size();
  m_status.messageSet("Resolved " + std::to_string(count) + (count == 1 ? " issue" : " issues"));
  return count;
}

}  // namespace qor::issuelog
