#pragma once

#include "QorIssueUi/Application/Log/Issue/IssueInstance.h"

#include <memory>
#include <vector>

namespace qor::log::issue {

// What the store broadcasts, synchronously, to its listeners in registration order.
class StorageListenerInterface {
public:
  virtual ~StorageListenerInterface() = default;
  // `flag` is the store's own marker (see IssueStorage::issueAdd); counting listeners skip such
  // issues.
  virtual void issueAdded(std::shared_ptr<IssueInstance> const& issue, bool flag) = 0;
  virtual void issuesRemoved(std::vector<std::shared_ptr<IssueInstance>> const& issues) = 0;
  virtual void issuesRemoveAll() = 0;
  virtual void issueReadStateChanged(std::vector<std::shared_ptr<IssueInstance>> const& issues, bool read) = 0;
};

}  // namespace qor::log::issue
