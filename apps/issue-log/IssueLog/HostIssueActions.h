#pragma once

#include "IssueLog/StatusLine.h"
#include "QorIssueUi/Application/Log/Issue/IssueActionsInterface.h"
#include "QorIssueUi/Application/Log/Issue/IssueStorage.h"

#include <memory>
#include <set>
#include <vector>

namespace qor::issuelog {

// What happens to resolved issues: they leave the store. The removal waits for the host's next
// idle step (removePending), so the list that ran the solver has finished its menu handling
// before its rows go away.
class HostIssueActions : public log::issue::IssueActionsInterface {
 public:
  HostIssueActions(std::weak_ptr<log::issue::IssueStorage> store, StatusLine& status);

  void issuesResolved(std::vector<log::issue::IssueInstance> const& issues) override;

  // Removes the issues resolved since the last call from the store; answers how many went.
  std::size_t removePending();
  [[nodiscard]] bool hasPending() const { return !m_pending.empty(); }

 private:
  std::weak_ptr<log::issue::IssueStorage> m_store;
  StatusLine& m_status;
  std::set<Guid> m_pending;
};

}  // namespace qor::issuelog
