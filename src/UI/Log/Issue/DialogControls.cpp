/*
 * Owns the panel's controls, hands spare list controls to actions and lets go of everything in a
 * fixed order. A reservation moves a control from the spare vector into the map by action; looking
 * up reads the map alone and reserves nothing.
 */
#include "QorIssueUi/UI/Log/Issue/DialogControls.h"

#include "QorIssueUi/Qor/Assert/AssertReport.h"

#include <utility>

namespace qor::log::issue::ui {

DialogControls::DialogControls(DialogControlsParams&& dialogControls) : controls(std::move(dialogControls)) {}

DialogControls::~DialogControls() {
  // Handed-out controls go first, then the controls record in reverse order.
  reservedListControls.clear();
  // Only this object's references are dropped here: a control that is also shared elsewhere lives
  // on.
  controls.buttonsForNavigatingUnreadItems = {};
  controls.searchFilterEditBox.reset();
  controls.extraInfoListBox.reset();
  controls.availableListControls.clear();
  controls.issueListUiControl.reset();
  controls.treeControl.reset();
}

std::shared_ptr<qor::ui::ListControl> DialogControls::getListControlForGivenAction(Guid const& action) const {
  auto const it = reservedListControls.find(action);
  return it == reservedListControls.end() ? nullptr : it->second;
}

std::shared_ptr<qor::ui::ListControl> DialogControls::reserveListControlForGivenAction(Guid const& action) {
  if (controls.availableListControls.empty()) {
    QOR_ASSERT_REPORT("No more available list controls.");
    return nullptr;
  }
  std::shared_ptr<qor::ui::ListControl> control = std::move(controls.availableListControls.back());
  controls.availableListControls.pop_back();
  // If the action has a reservation already, the map stays as it is and the new control is held by
  // the caller alone.
  reservedListControls.try_emplace(action, control);
  return control;
}

}  // namespace qor::log::issue::ui
