/*
 * Applies the current store's override for a message to a copy of an issue, so the stored issue
 * and its shared category stay unchanged.
 */
#include "QorIssueUi/Application/Log/Issue/HelperFunctions_OverriddenMessageProperties.h"

#include "QorIssueUi/Application/Log/Issue/IssueStorage.h"
#include "QorIssueUi/Application/Log/Issue/RemoveIssues.h"

#include <memory>

namespace qor::log::issue {

IssueInstance HelperFunctions_OverriddenMessageProperties::getIssueInstanceIncludingOverriddenProperties(
    IssueInstance const& issue) {
  IssueInstance copy = issue;
  // Held in a local shared pointer so that the store stays alive while messageOverride is read
  // below.
  std::shared_ptr<IssueStorage> const storage = currentStorage();
  if (!storage || !issue.category) {
    return copy;
  }
  IssueStorage::MessageOverride const* const messageOverride =
      storage->messageOverrideGet(issue.category->messageGuid);
  if (messageOverride == nullptr) {
    return copy;
  }
  // Categories are shared and immutable: a changed type needs a category of its own.
  if (messageOverride->type && *messageOverride->type != issue.category->type) {
    // The copy keeps all five Guids, so the new category still compares equal to the old one;
    // equality ignores the type.
    auto category = std::make_shared<Category>(*issue.category);
    category->type = *messageOverride->type;
    copy.category = std::move(category);
  }
  if (messageOverride->text) {
    copy.text = *messageOverride->text;
  }
  if (messageOverride->notificationKind) {
    copy.notificationKind = *messageOverride->notificationKind;
  }
  return copy;
}

}  // namespace qor::log::issue
