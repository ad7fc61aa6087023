#pragma once
// The application's removal functions: they act on the current store, which the host registers.
// Without a current store they do nothing.

#include "QorIssueUi/Application/Log/Issue/Category.h"
#include "QorIssueUi/Application/Log/Issue/IssueStorage.h"
#include "QorIssueUi/Qor/Id/Guid.h"

#include <memory>

namespace qor::log::issue {

// Registers the store the removal functions act on (held weakly); returns the previous one.
std::weak_ptr<IssueStorage> currentStorageSet(std::weak_ptr<IssueStorage> storage);
std::shared_ptr<IssueStorage> currentStorage();

void removeAllIssues();
void removeIssuesFromSystemInstance(Guid const& systemInstance);
void removeIssuesFromActionAndSystem(Guid const& action, Guid const& systemInstance);
void removeIssuesFromCategory(Category const& category);

}  // namespace qor::log::issue
