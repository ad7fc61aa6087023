#pragma once

#include "QorIssueUi/Core/Utilities/Template/Broadcaster.h"
#include "QorIssueUi/UI/Log/Issue/UserActionBroadcastInterface.h"
#include "QorIssueUi/UI/Log/Issue/UserActionListenerInterface.h"

namespace qor::log::issue::ui {

// The module-wide user-action broadcaster: forwards each action, unchanged, to every registered
// listener in registration order. Created on first use, destroyed at module unload.
class UserActionBroadcaster : public UserActionBroadcastInterface,
                              public qor::Broadcaster<UserActionListenerInterface> {
public:
  static UserActionBroadcaster& getInstance();

  void vIssueListActionPerformed(int actionCode) override;
  void vNamedActionPerformed(std::string const& actionName) override;
  void vUnreadNavigationPerformed(int direction) override;
  void vSearchTextUsed(std::string const& searchText) override;
  void vFilterChanged(int filterType, bool active, FilterStates const& states) override;
  void vOtherActionPerformed(std::any const& action) override;

private:
  UserActionBroadcaster() = default;
};

}  // namespace qor::log::issue::ui
