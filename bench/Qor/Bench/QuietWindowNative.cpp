/*
 * Simulates a user's click on the attached window, refusing while unattached, disabled or hidden.
 */
#include "Qor/Bench/QuietWindowNative.h"

#include "QorIssueUi/Qor/Ui/Window.h"

namespace qor::bench {

bool QuietWindowNative::click() {
  if (m_window == nullptr || !m_enabled || !m_visible) {
    return false;
  }
  m_window->clicked.raise();
  return true;
}

}  // namespace qor::bench
