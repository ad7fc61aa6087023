/*
 * Routes a selection request to whichever panel is current: the setter swaps one function-local
 * static weak pointer, and the select function locks it.
 */
#include "QorIssueUi/UI/Log/Issue/UserControlAPI.h"

#include "QorIssueUi/Qor/Assert/AssertReport.h"

#include <utility>

namespace qor::log::issue::ui {

std::weak_ptr<UserControlAPI>& UserControlAPI::get() {
  static std::weak_ptr<UserControlAPI> s_current;
  return s_current;
}

std::weak_ptr<UserControlAPI> UserControlAPI::userControlAPISet(std::shared_ptr<UserControlAPI> api) {
  return std::exchange(get(), std::weak_ptr<UserControlAPI>(api));
}

void vSelectMessageInstance(IssueInstance const& issue) {
  // Holding the locked pointer keeps the panel alive until the call below returns.
  std::shared_ptr<UserControlAPI> const api = UserControlAPI::get().lock();
  if (!api) {
    QOR_ASSERT_REPORT("No current user control API.");
    return;
  }
  api->selectIssueInstance(issue);
}

}  // namespace qor::log::issue::ui
