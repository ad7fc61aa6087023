/*
 * Keeps a bounded list of undoable steps, fed by the store's callbacks and by clash read marks
 * through one gate that drops empty or suspended changes. The listener hears of a step once it is
 * stored.
 */
#include "IssueLog/UndoHistory.h"

#include <utility>

namespace qor::issuelog {

void UndoHistory::add(Step step) {
  if (m_suspended || step.issues.empty()) {
    return;
  }
  m_steps.push_back(std::move(step));
  if (m_steps.size() > kDepth) {
    // The 101st step pushes out the oldest.
    m_steps.pop_front();
  }
  if (m_added) {
    m_added(m_steps.back());
  }
}

// Needs a non-empty history: back() and pop_back() on an empty deque are undefined, so ask empty()
// first.
UndoHistory::Step UndoHistory::take() {
  Step step = std::move(m_steps.back());
  m_steps.pop_back();
  return step;
}

void UndoHistory::clashesMarked(std::vector<std::shared_ptr<log::issue::IssueInstance>> const& clashes,
                                bool read) {
  add({Kind::ClashReadMark, clashes, read});
}

void UndoHistory::issueAdded(std::shared_ptr<log::issue::IssueInstance> const& /*issue*/, bool /*flag*/) {}

void UndoHistory::issuesRemoved(std::vector<std::shared_ptr<log::issue::IssueInstance>> const& issues) {
  add({Kind::Removal, issues, false});
}

void UndoHistory::issuesRemoveAll() {
  m_steps.clear();
}

void UndoHistory::issueReadStateChanged(std::vector<std::shared_ptr<log::issue::IssueInstance>> const& issues,
                                        bool read) {
  // The store names the issues whose flag changed: each had the other state before.
  add({Kind::IssueReadMark, issues, read});
}

}  // namespace qor::issuelog
