#include "QorIssueUi/Application/Log/Issue/RemoveIssues.h"

#include <utility>

namespace qor::log::issue {

namespace {

// Function-local so that its first use, from whichever module, finds it initialised.
std::weak_ptr<IssueStorage>& currentStorageReference() {
  static std::weak_ptr<IssueStorage> storage;
  return storage;
}

}  // namespace

std::weak_ptr<IssueStorage> currentStorageSet(std::weak_ptr<IssueStorage> storage) {
  return std::exchange(currentStorageReference(), std::move(storage));
}

std::shared_ptr<IssueStorage> currentStorage() {
  return currentStorageReference().lock();
}

// Each function holds the store for the whole call, so a listener that drops the host's last
// reference during the broadcast does not destroy the store under it.
void removeAllIssues() {
  if (std::shared_ptr<IssueStorage> const storage = currentStorage()) {
    storage->removeAll();
  }
}

void removeIssuesFromSystemInstance(Guid const& systemInstance) {
  if (std::shared_ptr<IssueStorage> const storage = currentStorage()) {
    storage->removeFromSystemInstance(systemInstance);
  }
}

void removeIssuesFromActionAndSystem(Guid const& action, Guid const& systemInstance) {
  if (std::shared_ptr<IssueStorage> const storage = currentStorage()) {
    storage->removeFromActionAndSystem(action, systemInstance);
  }
}

void removeIssuesFromCategory(Category const& category) {
  if (std::shared_ptr<IssueStorage> const storage = currentStorage()) {
    storage->removeFromCategory(category);
  }
}

}  // namespace qor::log::issue
