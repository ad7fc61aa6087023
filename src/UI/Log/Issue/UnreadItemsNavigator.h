#pragma once

#include "QorIssueUi/Qor/Event/Event.h"
#include "QorIssueUi/UI/Log/Issue/ButtonsForNavigatingUnreadItems.h"
#include "QorIssueUi/UI/Log/Issue/UnreadItemsNavigatorOwnerInterface.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace qor::log::issue::ui {

class UserControl;

// Drives the previous/next unread buttons and the count window. A step first moves within the
// issue list of the selected node; when the list has no further unread row that way, the panel
// selects the next node with unread issues and the step continues in its list. While stepping,
// the window shows which unread issues are being viewed ("1..3 of 12"), counted from 1 over all
// unread issues and wrapping at the ends.
class UnreadItemsNavigator {
public:
  UnreadItemsNavigator(UnreadItemsNavigatorOwnerInterface& owner, ButtonsForNavigatingUnreadItems const& buttons);
  ~UnreadItemsNavigator();
  UnreadItemsNavigator(UnreadItemsNavigator const&) = delete;
  UnreadItemsNavigator& operator=(UnreadItemsNavigator const&) = delete;

  // The total number of unread issues changed: both buttons are enabled exactly when it is not
  // 0, the position is forgotten and the window shows the count.
  void vOnUnreadMessageCountChanged(unsigned int count);

  // True while a click is being processed; the tree selections it causes keep the position.
  [[nodiscard]] bool isNavigating() const { return m_isNavigating; }
  // The position of the last viewed unread issue is forgotten.
  void invalidatePosition() { m_isPositionValid = false; }

  static constexpr int kNext = 1;
  static constexpr int kPrevious = 0;

private:
  friend class UserControl;

  void vUpdateDisplayToReflectUnreadMessageCount() const;
  void onNextButtonClicked(qor::Event<qor::ui::Window, void>& event);
  void onPreviousButtonClicked(qor::Event<qor::ui::Window, void>& event);
  bool navigate(int direction);
  bool selectNextOrPreviousUnreadListItem(int direction);
  void deselectAllIssueListItems();
  void vOnNavigationChanged(std::size_t iNumberOfUnreadNodesCoveredByCurrentlySelectedItem, int direction);
  [[nodiscard]] std::pair<std::size_t, std::size_t> getUnreadItemsBeingViewed(
      std::size_t iNumberOfUnreadNodesCoveredByCurrentlySelectedItem, int direction) const;

  ButtonsForNavigatingUnreadItems m_buttons;
  UnreadItemsNavigatorOwnerInterface& m_owner;
  std::size_t m_position = 0;
  bool m_isPositionValid = false;
  unsigned int m_unreadMessageCount = 0;
  bool m_isNavigating = false;
  // The buttons may outlive the navigator: the click handlers are detached with these.
  std::vector<qor::ScopedEventConnection> m_connections;
};

}  // namespace qor::log::issue::ui
