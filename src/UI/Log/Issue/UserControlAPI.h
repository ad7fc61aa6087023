#pragma once

#include "QorIssueUi/Application/Log/Issue/IssueInstance.h"

#include <memory>

namespace qor::log::issue::ui {

// The face of the panel that other modules may hold. The module keeps a weak reference to the
// current one; it expires with the panel.
class UserControlAPI {
public:
  virtual ~UserControlAPI() = default;
  // Makes the issue's type visible, selects its node and its rows.
  virtual void selectIssueInstance(IssueInstance const& issue) = 0;

  // The module-wide weak reference itself.
  static std::weak_ptr<UserControlAPI>& get();
  // Makes `api` the current one; answers the previous reference so a caller can restore it.
  static std::weak_ptr<UserControlAPI> userControlAPISet(std::shared_ptr<UserControlAPI> api);
};

// Selects `issue` in the current panel; reported ("No current user control API.") without one.
void vSelectMessageInstance(IssueInstance const& issue);

}  // namespace qor::log::issue::ui
