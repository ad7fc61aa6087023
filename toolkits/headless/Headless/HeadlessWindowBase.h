#pragma once

#include "QorIssueUi/Qor/Ui/Window.h"
#include "QorIssueUi/Qor/Ui/WindowNativeInterface.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qor::ui::headless {

// The window part every headless native control shares, over the native interface TNative
// (WindowNativeInterface or one derived from it): enabled, text, visibility, existence, focus,
// clicks, and the log of the calls the program made.
//
// The call log holds commands only ("setText(3 unread)", "invalidate(false,true)"), never
// queries, in the order they were made. Simulated user actions (focus, click, ...) are not
// logged: they are what the test does, not what the program under test did.
//
// destroy() stands for the native window going away while the wrapper lives on: exists()
// answers false from then on, commands are logged but change nothing, queries answer empty
// values and no event is raised.
template <class TNative = WindowNativeInterface>
class HeadlessWindowBase : public TNative {
 public:
  HeadlessWindowBase() = default;
  HeadlessWindowBase(HeadlessWindowBase const&) = delete;
  HeadlessWindowBase& operator=(HeadlessWindowBase const&) = delete;

  // WindowNativeInterface
  void attachWindow(Window& window) override { m_window = &window; }
  void enable(bool enabled) override {
    logCall("enable(" + boolText(enabled) + ")");
    if (m_exists) {
      m_enabled = enabled;
    }
  }
  [[nodiscard]] bool isEnabled() const override { return m_exists && m_enabled; }
  void setText(std::string const& text) override {
    logCall("setText(" + text + ")");
    if (m_exists) {
      m_text = text;
    }
  }
  [[nodiscard]] std::string getText() const override { return m_exists ? m_text : std::string{}; }
  void invalidate(bool eraseBackground, bool updateNow) override {
    logCall("invalidate(" + boolText(eraseBackground) + "," + boolText(updateNow) + ")");
    if (m_exists) {
      ++m_invalidateCount;
      m_lastInvalidate = std::make_pair(eraseBackground, updateNow);
    }
  }
  void show() override {
    logCall("show()");
    if (m_exists) {
      m_visible = true;
    }
  }
  void hide() override {
    logCall("hide()");
    if (m_exists) {
      m_visible = false;
    }
  }
  [[nodiscard]] bool isVisible() const override { return m_exists && m_visible; }
  [[nodiscard]] bool exists() const override { return m_exists; }

  // The wrapper this native was attached to; null before.
  [[nodiscard]] Window* window() const { return m_window; }

  // The native window goes away (see the class comment). Controls drop their content silently.
  virtual void destroy() { m_exists = false; }

  // The user moves the focus into (true) or out of (false) the control: raises
  // Window::focusChanged. Only a usable window (see click) can get the focus, and only an existing
  // one lose it; the answer tells whether the event was raised.
  bool focus(bool gotFocus) {
    if (gotFocus ? !canBeUsed() : (!m_exists || m_window == nullptr)) {
      return false;
    }
    m_hasFocus = gotFocus;
    m_window->focusChanged.raise(gotFocus);
    return true;
  }
  [[nodiscard]] bool hasFocus() const { return m_exists && m_hasFocus; }

  // The user clicks the control: raises Window::clicked. A disabled, hidden or destroyed window
  // cannot be clicked; the answer tells whether the click was delivered.
  virtual bool click() {
    if (!canBeUsed()) {
      return false;
    }
    m_window->clicked.raise();
    return true;
  }

  // How often, and with which flags last, the program asked for a repaint.
  [[nodiscard]] int invalidateCount() const { return m_invalidateCount; }
  [[nodiscard]] std::optional<std::pair<bool, bool>> lastInvalidate() const { return m_lastInvalidate; }

  [[nodiscard]] std::vector<std::string> const& calls() const { return m_calls; }
  // The logged calls, then cleared.
  std::vector<std::string> takeCalls() { return std::exchange(m_calls, {}); }
  void clearCalls() { m_calls.clear(); }
  // Also hands every logged call to `observer` (for one log across several controls); an empty
  // function removes it.
  void callObserverSet(std::function<void(std::string const&)> observer) {
    m_callObserver = std::move(observer);
  }

  // What the control shows, as text; the window part shows its text.
  [[nodiscard]] virtual std::string render() { return getText(); }

 protected:
  // Whether a user could reach the control now.
  [[nodiscard]] bool canBeUsed() const { return m_exists && m_enabled && m_visible && m_window != nullptr; }

  // Changes the text without logging (what the user does).
  void storeText(std::string const& text) { m_text = text; }

  void logCall(std::string call) {
    if (m_callObserver) {
      m_callObserver(call);
    }
    m_calls.push_back(std::move(call));
  }

  static std::string boolText(bool value) { return value ? "true" : "false"; }

 private:
  Window* m_window = nullptr;
  bool m_exists = true;
  bool m_enabled = true;
  bool m_visible = true;
  bool m_hasFocus = false;
  std::string m_text;
  int m_invalidateCount = 0;
  std::optional<std::pair<bool, bool>> m_lastInvalidate;
  std::vector<std::string> m_calls;
  std::function<void(std::string const&)> m_callObserver;
};

}  // namespace qor::ui::headless
