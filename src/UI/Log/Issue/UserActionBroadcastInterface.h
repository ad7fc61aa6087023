/*
 * Lets the panel report user actions without knowing who listens: each call here is passed on by
 * UserActionBroadcaster to the listener operation of the same name, so the two interfaces have to
 * be changed together.
 */
#pragma once

#include "QorIssueUi/UI/Log/Issue/FilterType.h"

#include <any>
#include <string>

namespace qor::log::issue::ui {

// What the panel and its parts tell the user-action broadcaster.
class UserActionBroadcastInterface {
public:
  virtual ~UserActionBroadcastInterface() = default;
  virtual void vIssueListActionPerformed(int actionCode) = 0;
  virtual void vNamedActionPerformed(std::string const& actionName) = 0;
  virtual void vUnreadNavigationPerformed(int direction) = 0;
  virtual void vSearchTextUsed(std::string const& searchText) = 0;
  virtual void vFilterChanged(int filterType, bool active, FilterStates const& states) = 0;
  virtual void vOtherActionPerformed(std::any const& action) = 0;
};

}  // namespace qor::log::issue::ui
