#pragma once

#include "QorIssueUi/Headless/HeadlessWindowBase.h"

#include <string>

namespace qor::ui::headless {

// An in-memory push button for a qor::ui::Button. Clicking a checkable button flips its checked
// state before Window::clicked is raised, as a toggle button does.
class HeadlessButton final : public HeadlessWindowBase<WindowNativeInterface> {
 public:
  bool click() override;
  // "[label]", or "[x] label" / "[ ] label" for a checkable button; "(disabled)" appended.
  [[nodiscard]] std::string render() override;
};

}  // namespace qor::ui::headless
