#pragma once

#include "QorIssueUi/Qor/Ui/Window.h"

#include <memory>
#include <string>

namespace qor::log::issue::ui {

// The controls and texts of the unread navigator, supplied by the host.
struct ButtonsForNavigatingUnreadItems {
  std::shared_ptr<qor::ui::Window> nextButton;
  std::shared_ptr<qor::ui::Window> previousButton;
  std::shared_ptr<qor::ui::Window> unreadCountWindow;  // shows the count or the range being viewed
  std::string noUnreadItemsText;                       // shown when nothing is unread
  std::string unreadItemsText;                         // appended to the number of unread issues
  std::string unreadButtonCountFormat;                 // while navigating; holds "%1" and "%2"
};

}  // namespace qor::log::issue::ui
