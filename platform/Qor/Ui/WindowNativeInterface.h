#pragma once

#include <string>

namespace qor::ui {

class Window;

// What a toolkit implements for every control. A native control raises the wrapper's events
// (focus, click) through the Window it was attached to.
class WindowNativeInterface {
public:
  virtual ~WindowNativeInterface() = default;
  // Called once by the wrapper's constructor; the wrapper outlives its native control.
  virtual void attachWindow(Window& window) = 0;
  virtual void enable(bool enabled) = 0;
  [[nodiscard]] virtual bool isEnabled() const = 0;
  virtual void setText(std::string const& text) = 0;
  [[nodiscard]] virtual std::string getText() const = 0;
  virtual void invalidate(bool eraseBackground, bool updateNow) = 0;
  virtual void show() = 0;
  virtual void hide() = 0;
  [[nodiscard]] virtual bool isVisible() const = 0;
  // Whether the native window exists (it may be gone while the wrapper lives on).
  [[nodiscard]] virtual bool exists() const = 0;
};

}  // namespace qor::ui
