#pragma once

#include "QorIssueUi/Application/Log/Issue/StorageListenerInterface.h"
#include "QorIssueUi/UI/Log/Issue/IssueTypeCounter.h"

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

private:
  IssueTypeCounter m_issueTypeCounter;
};

}  // namespace qor::log::issue::ui
