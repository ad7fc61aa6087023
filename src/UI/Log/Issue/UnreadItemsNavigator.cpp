/*
 * Steps the user through unread items with a next and a previous button and shows the position
 * reached. A click asks the current list for an unread row; if it yields none, the owner is told
 * to move to another tree node and the list is asked once more. The selected row reports how many
 * unread items it covers, which moves a 1-based position within the unread count. A new count
 * discards that position.
 */
#include "QorIssueUi/UI/Log/Issue/UnreadItemsNavigator.h"

#include "QorIssueUi/Qor/Assert/AssertReport.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlInterface.h"
#include "QorIssueUi/UI/Log/Issue/UserActionBroadcaster.h"

#include <string>

namespace qor::log::issue::ui {

// Each button may be absent. The handlers capture `this`, so the connections must not outlast the
// navigator.
UnreadItemsNavigator::UnreadItemsNavigator(UnreadItemsNavigatorOwnerInterface& owner,
                                           ButtonsForNavigatingUnreadItems const& buttons)
    : m_buttons(buttons), m_owner(owner) {
  if (m_buttons.nextButton) {
    m_connections.emplace_back(m_buttons.nextButton->clicked.append(
        [this](qor::Event<qor::ui::Window, void>& event) { onNextButtonClicked(event); }));
  }
  if (m_buttons.previousButton) {
    m_connections.emplace_back(m_buttons.previousButton->clicked.append(
        [this](qor::Event<qor::ui::Window, void>& event) { onPreviousButtonClicked(event); }));
  }
}

UnreadItemsNavigator::~UnreadItemsNavigator() = default;

void UnreadItemsNavigator::vOnUnreadMessageCountChanged(unsigned int count) {
  m_unreadMessageCount = count;
  bool const enable = count != 0;
  if (m_buttons.previousButton) {
    m_buttons.previousButton->enable(enable);
  }
  if (m_buttons.nextButton) {
    m_buttons.nextButton->enable(enable);
  }
  // The position was counted against the old number of items, so the next navigation starts over
  // from 0.
  m_isPositionValid = false;
  vUpdateDisplayToReflectUnreadMessageCount();
}

void UnreadItemsNavigator::vUpdateDisplayToReflectUnreadMessageCount() const {
  if (!m_buttons.unreadCountWindow) {
    return;
  }
  // Shares its window with the position text of vOnNavigationChanged, so a count change replaces
  // that text.
  m_buttons.unreadCountWindow->setText(m_unreadMessageCount == 0
                                           ? m_buttons.noUnreadItemsText
                                           : std::to_string(m_unreadMessageCount) + m_buttons.unreadItemsText);
}

void UnreadItemsNavigator::onNextButtonClicked(qor::Event<qor::ui::Window, void>& /*event*/) { navigate(kNext); }

void UnreadItemsNavigator::onPreviousButtonClicked(qor::Event<qor::ui::Window, void>& /*event*/) {
  navigate(kPrevious);
}

bool UnreadItemsNavigator::navigate(int direction) {
  // Sent before the outcome is known, so attempts that find nothing are announced too.
  UserActionBroadcaster::getInstance().vUnreadNavigationPerformed(direction);
  m_isNavigating = true;
  // Clears m_isNavigating on every way out of navigate, including an exception thrown by the owner
  // or the list.
  struct ClearMarker {
    bool& marker;
    explicit ClearMarker(bool& navigating) : marker(navigating) {}
    ClearMarker(ClearMarker const&) = delete;
    ClearMarker& operator=(ClearMarker const&) = delete;
    ~ClearMarker() { marker = false; }
  } const clearMarker(m_isNavigating);

  if (selectNextOrPreviousUnreadListItem(direction)) {
    return true;
  }
  // The result is not needed: the selection is cleared and the list asked again either way, and
  // that second answer is returned.
  m_owner.boSelectNextOrPreviousNodeContainingUnreadItems(direction == kNext);
  deselectAllIssueListItems();
  return selectNextOrPreviousUnreadListItem(direction);
}

bool UnreadItemsNavigator::selectNextOrPreviousUnreadListItem(int direction) {
  if (!m_owner.isIssueListControlCurrent()) {
    return false;
  }
  ListControlInterface* const list = m_owner.getCurrentListControl();
  if (list == nullptr) {
    return false;
  }
  std::optional<std::size_t> const covered = list->iNextPreviousUnreadItemSelect(
      direction == kNext ? ListControlInterface::UnreadItemToSelect::Next
                         : ListControlInterface::UnreadItemToSelect::Previous);
  // Without a covered count, the position and its text stay as they are.
  if (!covered) {
    return false;
  }
  vOnNavigationChanged(*covered, direction);
  return true;
}

void UnreadItemsNavigator::deselectAllIssueListItems() {
  if (!m_owner.isIssueListControlCurrent()) {
    return;
  }
  std::shared_ptr<qor::ui::ListControl> const list = m_owner.getIssueListUiControl();
  if (!list || list->getSelectedItemCount() == 0) {
    return;
  }
  std::size_t const count = list->getItemCount();
  // For an empty list, count - 1 would wrap around to the largest size_t.
  if (count != 0) {
    list->deselectItemRange(0, count - 1);
  }
}

// Returns the first and last number of the items covered, both inclusive, and leaves m_position to
// the caller.
std::pair<std::size_t, std::size_t> UnreadItemsNavigator::getUnreadItemsBeingViewed(std::size_t covered,
                                                                                    int direction) const {
  std::size_t const p = m_position;
  std::size_t const c = m_unreadMessageCount;
  if (direction == kNext) {
    // With 6 unread items and a row covering 2, position 3 gives 4..5; from position 5 the row
    // would end at 7, so it wraps to 1..2.
    if (p + covered <= c) {
      return {p + 1, p + covered};
    }
    return {1, covered};
  }
  if (direction == kPrevious) {
    // Strictly less, so that the start stays at least 1: a row covering 2 gives 1..2 from position
    // 3, but from position 2 it wraps to 5..6 of 6.
    if (covered < p) {
      return {p - covered, p - 1};
    }
    // Wrap to the end. A row covering more than the count (stale counts) must not underflow.
    return {c + 1 >= covered ? c + 1 - covered : 0, c};
  }
  QOR_ASSERT_REPORT("Unknown direction");
  return {0, 0};
}

void UnreadItemsNavigator::vOnNavigationChanged(std::size_t covered, int direction) {
  if (covered == 0) {
    QOR_ASSERT_REPORT("iNumberOfUnreadNodesCoveredByCurrentlySelectedItem must be > 0.");
  }
  // From 0, a first step forward over one item shows 1, and a first step back wraps to the last
  // item.
  if (!m_isPositionValid) {
    m_position = 0;
    m_isPositionValid = true;
  }
  auto const [start, end] = getUnreadItemsBeingViewed(covered, direction);
  std::string range;
  if (covered == 1) {
    if (start != end) {
      QOR_ASSERT_REPORT("Start and end should be equal when only one node is covered by list control item.");
    }
    m_position = start;
    range = std::to_string(start);
  } else {
    range = std::to_string(start) + ".." + std::to_string(end);
    // Keeps the edge in the direction of travel, so a further step the same way clears the whole
    // row: after 4..5, next goes on at 6, and previous ends at 3.
    m_position = direction == kNext ? end : start;
  }
  std::string text = m_buttons.unreadButtonCountFormat;
  std::size_t const first = text.find("%1");
  if (first == std::string::npos) {
    QOR_ASSERT_REPORT("Invalid resource string for unread button count.");
    return;
  }
  // The range holds only digits and dots, so inserting it cannot create a false "%2". A format of
  // "%1 of %2" becomes "4..5 of 6".
  text.replace(first, 2, range);
  std::size_t const second = text.find("%2");
  if (second == std::string::npos) {
    QOR_ASSERT_REPORT("Invalid resource string for unread button count.");
    return;
  }
  text.replace(second, 2, std::to_string(m_unreadMessageCount));
  if (m_buttons.unreadCountWindow) {
    m_buttons.unreadCountWindow->setText(text);
  }
}

}  // namespace qor::log::issue::ui
