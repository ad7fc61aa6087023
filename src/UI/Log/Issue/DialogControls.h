#pragma once

#include "QorIssueUi/Qor/Id/Guid.h"
#include "QorIssueUi/UI/Log/Issue/DialogControlsParams.h"

#include <map>
#include <memory>

namespace qor::log::issue::ui {

// The panel's controls, and the spare list controls already handed out to custom-tree actions.
class DialogControls {
public:
  explicit DialogControls(DialogControlsParams&& controls);
  DialogControls(DialogControls const&) = delete;
  DialogControls& operator=(DialogControls const&) = delete;
  ~DialogControls();

  // The control reserved for `action`, or empty.
  [[nodiscard]] std::shared_ptr<qor::ui::ListControl> getListControlForGivenAction(Guid const& action) const;
  // Takes the last spare control for `action` (an earlier reservation stays); empty, reported,
  // when no spare is left.
  std::shared_ptr<qor::ui::ListControl> reserveListControlForGivenAction(Guid const& action);

  DialogControlsParams controls;
  std::map<Guid, std::shared_ptr<qor::ui::ListControl>> reservedListControls;
};

}  // namespace qor::log::issue::ui
