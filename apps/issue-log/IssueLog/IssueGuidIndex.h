#pragma once

#include "QorIssueUi/Application/Log/Issue/IssueInstance.h"
#include "QorIssueUi/Application/Log/Issue/StorageListenerInterface.h"
#include "QorIssueUi/Qor/Id/Guid.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace qor::issuelog {

// The issue store's issues by Guid, kept up to date as a listener of the store, for applying
// another session's changes (which name issues by Guid) without scanning the store. Holds the
// issues weakly: the store owns them.
class IssueGuidIndex : public log::issue::StorageListenerInterface {
 public:
  void fill(std::vector<std::shared_ptr<log::issue::IssueInstance>> const& issues);
  // Null when the store holds no issue with that Guid.
  [[nodiscard]] std::shared_ptr<log::issue::IssueInstance> find(Guid const& guid) const;

  // StorageListenerInterface
  void issueAdded(std::shared_ptr<log::issue::IssueInstance> const& issue, bool flag) override;
  void issuesRemoved(std::vector<std::shared_ptr<log::issue::IssueInstance>> const& issues) override;
  void issuesRemoveAll() override;
  void issueReadStateChanged(std::vector<std::shared_ptr<log::issue::IssueInstance>> const& issues,
                             bool read) override;

 private:
  std::unordered_map<Guid, std::weak_ptr<log::issue::IssueInstance>> m_issues;
};

}  // namespace qor::issuelog
