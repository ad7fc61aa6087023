#pragma once

#include "QorIssueUi/Application/Log/Issue/StorageListenerInterface.h"
#include "QorIssueUi/UI/Log/Issue/IssueTypeCounter.h"

#include <cstdint>

namespace qor::log::issue::ui {

// Counts of every issue in the store (filtered or not) per type, kept up to date by listening to
// the store. Registered before the panel, so the panel reads fresh counts in its own handlers.
class IssueCounters : public StorageListenerInterface {
 public:
  void issueAdded(std::shared_ptr<IssueInstance> const& issue, bool flag) override;
  void issuesRemoved(std::vector<std::shared_ptr<IssueInstance>> const& issues) override;
  void issuesRemoveAll() override;
  // Every listed issue counts as one change, whatever its previous state.
  void issueReadStateChanged(std::vector<std::shared_ptr<IssueInstance>> const& issues, bool read) override;

  [[nodiscard]] IssueTypeCounter const& issueTypeCounter() const { return m_issueTypeCounter; }
  // Advances with every event heard, counted or not (flagged issues, issues without type): while
  // it stays, the store's contents and read states have not changed. The tree controller keeps
  // the unread counts it answered for as long.
  [[nodiscard]] std::uint64_t changeCount() const { return m_changeCount; }

 private:
  IssueTypeCounter m_issueTypeCounter;
  std::uint64_t m_changeCount = 0;
};

}  // namespace qor::log::issue::ui
