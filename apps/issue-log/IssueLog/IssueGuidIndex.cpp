/*
 * Maps Guids to weak pointers: fill() loads a list of issues, the listener calls follow later
 * changes, and find() turns an entry back into a shared pointer. For a repeated Guid the issue
 * added last takes the entry.
 */
#include "IssueLog/IssueGuidIndex.h"

namespace qor::issuelog {

using log::issue::IssueInstance;

void IssueGuidIndex::fill(std::vector<std::shared_ptr<IssueInstance>> const& issues) {
  m_issues.reserve(issues.size());
  for (auto const& issue : issues) {
    m_issues[issue->guid] = issue;
  }
}

std::shared_ptr<IssueInstance> IssueGuidIndex::find(Guid const& guid) const {
  auto const found = m_issues.find(guid);
  // lock() also gives null when the issue has been destroyed while its entry remained.
  return found != m_issues.end() ? found->second.lock() : nullptr;
}

void IssueGuidIndex::issueAdded(std::shared_ptr<IssueInstance> const& issue, bool /*flag*/) {
  if (issue) {
    m_issues[issue->guid] = issue;
  }
}

void IssueGuidIndex::issuesRemoved(std::vector<std::shared_ptr<IssueInstance>> const& issues) {
  for (auto const& issue : issues) {
    if (!issue) {
      continue;
    }
    // Only the entry of this very issue: another issue may carry the same Guid.
    auto const found = m_issues.find(issue->guid);
    if (found != m_issues.end() && found->second.lock() == issue) {
      m_issues.erase(found);
    }
  }
}

void IssueGuidIndex::issuesRemoveAll() {
  m_issues.clear();
}

// Nothing to update: the map does not hold the read state.
void IssueGuidIndex::issueReadStateChanged(std::vector<std::shared_ptr<IssueInstance>> const& /*issues*/,
                                           bool /*read*/) {}

}  // namespace qor::issuelog
