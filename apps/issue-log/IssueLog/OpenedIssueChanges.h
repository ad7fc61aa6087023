#pragma once

#include "QorIssueUi/Application/Log/Issue/IssueInstance.h"
#include "QorIssueUi/Application/Log/Issue/StorageListenerInterface.h"
#include "QorIssueUi/Qor/Id/Guid.h"

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace qor::issuelog {

// What happens to the issues a panel opened with, from the end of its intake until the host
// starts recording (IssueLogPanel::recordTo): read marks (a first new issue selected, say) and
// removals. A listener of the issue store registered right after the intake: every issue it
// hears of being added is a later one and left out, as are the changes of such issues. Costs in
// proportion to the changes, where comparing every opened issue's read state with the store
// cost about 60 ms and a copy of the store's list at a million issues.
class OpenedIssueChanges : public log::issue::StorageListenerInterface {
 public:
  // The opened issues still stored whose read state is not what it was, with the state now, in
  // the order of their first change.
  [[nodiscard]] std::vector<std::pair<Guid, bool>> readStates() const;
  // The opened issues removed one by one, in the order they went (without removeAll).
  [[nodiscard]] std::vector<Guid> const& removed() const { return m_removed; }
  // Whether the store was emptied: every opened issue went then.
  [[nodiscard]] bool removedAll() const { return m_removedAll; }

  // StorageListenerInterface
  void issueAdded(std::shared_ptr<log::issue::IssueInstance> const& issue, bool flag) override;
  void issuesRemoved(std::vector<std::shared_ptr<log::issue::IssueInstance>> const& issues) override;
  void issuesRemoveAll() override;
  void issueReadStateChanged(std::vector<std::shared_ptr<log::issue::IssueInstance>> const& issues,
                             bool read) override;

 private:
  struct Changed {
    std::shared_ptr<log::issue::IssueInstance> issue;  // null once removed
    bool readBefore = false;
  };
  std::vector<Changed> m_changed;
  std::unordered_map<log::issue::IssueInstance const*, std::size_t> m_changedAt;
  std::unordered_set<log::issue::IssueInstance const*> m_later;
  std::vector<Guid> m_removed;
  bool m_removedAll = false;
};

}  // namespace qor::issuelog
