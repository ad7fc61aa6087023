/*
 * Turns store events into per-type totals and unread counts, advancing the change count on each
 * event so that readers can tell when a cached answer is stale.
 */
#include "QorIssueUi/UI/Log/Issue/IssueCounters.h"

namespace qor::log::issue::ui {

namespace {

// Guards each access to issue->category->type, since both pointers may be null.
bool hasType(std::shared_ptr<IssueInstance> const& issue) {
  return issue && issue->category;
}

}  // namespace

void IssueCounters::issueAdded(std::shared_ptr<IssueInstance> const& issue, bool flag) {
  ++m_changeCount;
  if (flag || !hasType(issue)) {
    return;
  }
  IssueTypeCounter::vIncrementCount(m_issueTypeCounter.m_counts[issue->category->type], issue->read);
}

void IssueCounters::issuesRemoved(std::vector<std::shared_ptr<IssueInstance>> const& issues) {
  ++m_changeCount;
  for (auto const& issue : issues) {
    if (hasType(issue)) {
      // Uses the read state at the time of removal to decide whether unread drops too.
      IssueTypeCounter::vDecrementCount(m_issueTypeCounter.m_counts[issue->category->type], issue->read);
    }
  }
}

void IssueCounters::issuesRemoveAll() {
  ++m_changeCount;
  // The change count is kept, not reset, so an earlier value can't seem current again.
  m_issueTypeCounter.m_counts.clear();
}

void IssueCounters::issueReadStateChanged(std::vector<std::shared_ptr<IssueInstance>> const& issues,
                                          bool read) {
  ++m_changeCount;
  for (auto const& issue : issues) {
    if (!hasType(issue)) {
      continue;
    }
    IssueTypeCountElement& element = m_issueTypeCounter.m_counts[issue->category->type];
    if (read) {
      // Unsigned count: decrementing 0 would wrap to a huge number.
      if (element.m_unread > 0) {
        --element.m_unread;
      }
    } else {
      ++element.m_unread;
    }
  }
}

}  // namespace qor::log::issue::ui
