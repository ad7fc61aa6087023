#pragma once

#include "QorIssueUi/UI/Log/Issue/FilterType.h"

#include <any>
#include <string>

namespace qor::log::issue::ui {

// What the user does in the panel, as the host's listeners hear it. Same operations, in the same
// order, as UserActionBroadcastInterface.
class UserActionListenerInterface {
public:
  virtual ~UserActionListenerInterface() = default;
  // An entry of the issue list's context menu was chosen (its action code).
  virtual void vIssueListActionPerformed(int actionCode) = 0;
  // A named action, e.g. "Delete" from the tree's context menu.
  virtual void vNamedActionPerformed(std::string const& actionName) = 0;
  // An unread navigation button was clicked: 1 next, 0 previous.
  virtual void vUnreadNavigationPerformed(int direction) = 0;
  // The search box lost the focus holding this text.
  virtual void vSearchTextUsed(std::string const& searchText) = 0;
  // A filter was switched; `states` holds the four active flags after the switch.
  virtual void vFilterChanged(int filterType, bool active, FilterStates const& states) = 0;
  // Reserved for the host's own actions; the panel never raises it.
  virtual void vOtherActionPerformed(std::any const& action) = 0;
};

}  // namespace qor::log::issue::ui
