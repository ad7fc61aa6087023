#include "IssueLog/OpenedIssueChanges.h"

namespace qor::issuelog {

using log::issue::IssueInstance;

std::vector<std::pair<Guid, bool>> OpenedIssueChanges::readStates() const {
  std::vector<std::pair<Guid, bool>> states;
  for (Changed const& changed : m_changed) {
    if (changed.issue && changed.issue->read != changed.readBefore) {
      states.emplace_back(changed.issue->guid, changed.issue->read);
    }
  }
  return states;
}

void OpenedIssueChanges::issueAdded(std::shared_ptr<IssueInstance> const& issue, bool /*flag*/) {
  if (issue) {
    m_later.insert(issue.get());
  }
}

void OpenedIssueChanges::issuesRemoved(std::vector<std::shared_ptr<IssueInstance>> const& issues) {
  for (auto const& issue : issues) {
    if (!issue) {
      continue;
    }
    // A later issue's place may be taken by another one's: it is forgotten with it.
    if (m_later.erase(issue.get()) != 0) {
      continue;
    }
    if (auto const found = m_changedAt.find(issue.get()); found != m_changedAt.end()) {
      m_changed[found->second].issue.reset();
      m_changedAt.erase(found);
    }
    m_removed.push_back(issue->guid);
  }
}

void OpenedIssueChanges::issuesRemoveAll() {
  m_removedAll = true;
  m_changed.clear();
  m_changedAt.clear();
  m_later.clear();
  m_removed.clear();
}

void OpenedIssueChanges::issueReadStateChanged(std::vector<std::shared_ptr<IssueInstance>> const& issues,
                                               bool read) {
  if (m_removedAll) {
    return;  // none of the opened issues is left
  }
  for (auto const& issue : issues) {
    if (!issue || m_later.contains(issue.get())) {
      continue;
    }
    // The store lists only issues whose state changed: before it, the state was the other one.
    if (m_changedAt.try_emplace(issue.get(), m_changed.size()).second) {
      m_changed.push_back({issue, !read});
    }
  }
}

}  // namespace qor::issuelog
