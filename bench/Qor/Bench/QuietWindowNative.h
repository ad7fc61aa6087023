#pragma once

#include "QorIssueUi/Qor/Ui/WindowNativeInterface.h"

#include <string>

namespace qor::ui {
class Window;
}  // namespace qor::ui

namespace qor::bench {

// A native window for the filter buttons, the navigator buttons and the unread count display
// that keeps its state and logs nothing. The headless toolkit's windows log every command, which
// at one count refresh per added issue would measure the log instead of the panel.
class QuietWindowNative : public ui::WindowNativeInterface {
 public:
  void attachWindow(ui::Window& window) override { m_window = &window; }
  void enable(bool enabled) override { m_enabled = enabled; }
  [[nodiscard]] bool isEnabled() const override { return m_enabled; }
  void setText(std::string const& text) override { m_text = text; }
  [[nodiscard]] std::string getText() const override { return m_text; }
  void invalidate(bool /*eraseBackground*/, bool /*updateNow*/) override {}
  void show() override { m_visible = true; }
  void hide() override { m_visible = false; }
  [[nodiscard]] bool isVisible() const override { return m_visible; }
  [[nodiscard]] bool exists() const override { return true; }

  // The user clicks: raises Window::clicked when the window is enabled and visible.
  bool click();

 private:
  ui::Window* m_window = nullptr;
  bool m_enabled = true;
  bool m_visible = true;
  std::string m_text;
};

}  // namespace qor::bench
