#pragma once

#include "QorIssueUi/Qor/Ui/ListControl.h"

#include <memory>

namespace qor::log::issue::ui {

class ListControlInterface;

// What the unread navigator asks of the panel.
class UnreadItemsNavigatorOwnerInterface {
 public:
  virtual ~UnreadItemsNavigatorOwnerInterface() = default;
  // Selects the next (previous) tree node containing unread issues.
  virtual bool boSelectNextOrPreviousNodeContainingUnreadItems(bool next) = 0;
  // Whether the list shown is the issue list (not a custom list control).
  [[nodiscard]] virtual bool isIssueListControlCurrent() = 0;
  [[nodiscard]] virtual std::shared_ptr<qor::ui::ListControl> getIssueListUiControl() = 0;
  // The list control shown, or null.
  [[nodiscard]] virtual ListControlInterface* getCurrentListControl() = 0;
};

}  // namespace qor::log::issue::ui
