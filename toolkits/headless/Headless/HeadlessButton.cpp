#include "QorIssueUi/Headless/HeadlessButton.h"

#include "QorIssueUi/Qor/Ui/Button.h"

namespace qor::ui::headless {

namespace {

// The wrapper is attached while its Window part is being built, so which control it is can only
// be asked afterwards.
Button* buttonOf(Window* window) {
  return dynamic_cast<Button*>(window);
}

}  // namespace

bool HeadlessButton::click() {
  if (!canBeUsed()) {
    return false;
  }
  if (Button* const button = buttonOf(window()); button != nullptr && button->isCheckable()) {
    button->checkedSet(!button->isChecked());
  }
  return HeadlessWindowBase::click();
}

std::string HeadlessButton::render() {
  Button const* const button = buttonOf(window());
  std::string out;
  if (button != nullptr && button->isCheckable()) {
    out = (button->isChecked() ? "[x] " : "[ ] ") + getText();
  } else {
    out = "[" + getText() + "]";
  }
  return isEnabled() ? out : out + " (disabled)";
}

}  // namespace qor::ui::headless
