#pragma once

#include "Qor/TestSupport/CallLog.h"
#include "QorIssueUi/UI/Log/Issue/UserActionBroadcaster.h"
#include "QorIssueUi/UI/Log/Issue/UserActionListenerInterface.h"

#include <any>
#include <memory>
#include <string>

namespace qor::test {

inline std::string flagsText(log::issue::ui::FilterStates const& states) {
  std::string text;
  for (bool const active : states) {
    text += active ? '1' : '0';
  }
  return text;
}

// Hears what the panel tells the host about the user's actions.
class RecordingUserActions : public log::issue::ui::UserActionListenerInterface {
 public:
  void vIssueListActionPerformed(int actionCode) override {
    log.add("listAction(" + std::to_string(actionCode) + ")");
  }
  void vNamedActionPerformed(std::string const& actionName) override { log.add("named(" + actionName + ")"); }
  void vUnreadNavigationPerformed(int direction) override {
    log.add("unread(" + std::to_string(direction) + ")");
  }
  void vSearchTextUsed(std::string const& searchText) override { log.add("search(" + searchText + ")"); }
  // "filterChanged(<type>,<on|off>,<flags of Error Warning Message CollisionDetection>)"
  void vFilterChanged(int filterType, bool active, log::issue::ui::FilterStates const& states) override {
    log.add("filterChanged(" + std::to_string(filterType) + "," + (active ? "on" : "off") + "," +
            flagsText(states) + ")");
  }
  void vOtherActionPerformed(std::any const& /*action*/) override { log.add("other()"); }

  CallLog log;
};

// Registered with the module-wide broadcaster for its own lifetime only, so that no other test
// hears about it.
struct UserActionsHeard {
  UserActionsHeard() { log::issue::ui::UserActionBroadcaster::getInstance().registerListener(listener); }
  ~UserActionsHeard() { log::issue::ui::UserActionBroadcaster::getInstance().unregisterListener(listener); }
  UserActionsHeard(UserActionsHeard const&) = delete;
  UserActionsHeard& operator=(UserActionsHeard const&) = delete;

  std::shared_ptr<RecordingUserActions> listener = std::make_shared<RecordingUserActions>();
};

}  // namespace qor::test
