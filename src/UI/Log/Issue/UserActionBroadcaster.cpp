/*
 * Passes each user action to the registered listeners: every operation gives broadcast(),
 * inherited from qor::Broadcaster, the listener method of the same name together with its own
 * arguments. Nothing is stored or interpreted on the way.
 */
#include "QorIssueUi/UI/Log/Issue/UserActionBroadcaster.h"

namespace qor::log::issue::ui {

UserActionBroadcaster& UserActionBroadcaster::getInstance() {
  // The language makes this initialisation thread-safe, even when two threads make the first call;
  // later use of the object gets no protection from it.
  static UserActionBroadcaster s_instance;
  return s_instance;
}

void UserActionBroadcaster::vIssueListActionPerformed(int actionCode) {
  broadcast(&UserActionListenerInterface::vIssueListActionPerformed, actionCode);
}

void UserActionBroadcaster::vNamedActionPerformed(std::string const& actionName) {
  broadcast(&UserActionListenerInterface::vNamedActionPerformed, actionName);
}

void UserActionBroadcaster::vUnreadNavigationPerformed(int direction) {
  broadcast(&UserActionListenerInterface::vUnreadNavigationPerformed, direction);
}

void UserActionBroadcaster::vSearchTextUsed(std::string const& searchText) {
  broadcast(&UserActionListenerInterface::vSearchTextUsed, searchText);
}

void UserActionBroadcaster::vFilterChanged(int filterType, bool active, FilterStates const& states) {
  broadcast(&UserActionListenerInterface::vFilterChanged, filterType, active, states);
}

void UserActionBroadcaster::vOtherActionPerformed(std::any const& action) {
  broadcast(&UserActionListenerInterface::vOtherActionPerformed, action);
}

}  // namespace qor::log::issue::ui
