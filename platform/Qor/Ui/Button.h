#pragma once

#include "QorIssueUi/Qor/Ui/Window.h"

#include <memory>

namespace qor::ui {

// A push button; its label is the window text and it raises Window::clicked. A checkable button
// shows its checked state (the filter buttons).
class Button : public Window {
public:
  explicit Button(std::unique_ptr<WindowNativeInterface> native, bool checkable = false)
      : Window(std::move(native)), m_checkable(checkable) {}

  [[nodiscard]] bool isCheckable() const { return m_checkable; }
  [[nodiscard]] bool isChecked() const { return m_checked; }
  void checkedSet(bool checked) { m_checked = checked; }

private:
  bool m_checkable;
  bool m_checked = false;
};

}  // namespace qor::ui
