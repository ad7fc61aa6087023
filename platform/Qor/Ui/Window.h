#pragma once

#include "QorIssueUi/Qor/Event/Event.h"
#include "QorIssueUi/Qor/Ui/WindowNativeInterface.h"

#include <memory>
#include <string>
#include <string_view>

namespace qor::ui {

// Base of every control: wraps the native window a toolkit supplies. Without one, every
// operation reports "Window interface not set" and answers false, empty or nothing.
class Window {
public:
  explicit Window(std::unique_ptr<WindowNativeInterface> native);
  virtual ~Window();
  Window(Window const&) = delete;
  Window& operator=(Window const&) = delete;

  void enable(bool enabled = true);
  [[nodiscard]] bool isEnabled() const;
  void setText(std::string const& text);
  [[nodiscard]] std::string getText() const;
  void invalidate(bool eraseBackground, bool updateNow);
  void show();
  void hide();
  [[nodiscard]] bool isVisible() const;
  // Whether the native window exists; false without a native interface (not reported).
  [[nodiscard]] bool exists() const;

  [[nodiscard]] WindowNativeInterface* nativeWindow() const { return m_native.get(); }

  // Raised by the native control. The flag is true when the control got the focus.
  Event<Window, void, bool> focusChanged{this};
  // Raised when the control is clicked (buttons).
  Event<Window, void> clicked{this};

private:
  std::unique_ptr<WindowNativeInterface> m_native;
};

}  // namespace qor::ui
