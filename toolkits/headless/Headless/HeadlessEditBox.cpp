#include "QorIssueUi/Headless/HeadlessEditBox.h"

#include "QorIssueUi/Qor/Ui/EditBox.h"

namespace qor::ui::headless {

void HeadlessEditBox::setText(std::string const& text) {
  logCall("setText(" + text + ")");
  if (exists()) {
    changeText(text);
  }
}

bool HeadlessEditBox::type(std::string const& text) {
  if (!canBeUsed()) {
    return false;
  }
  for (char const c : text) {
    changeText(getText() + c);
  }
  return true;
}

bool HeadlessEditBox::backspace(std::size_t count) {
  if (!canBeUsed()) {
    return false;
  }
  for (std::size_t i = 0; i < count && !getText().empty(); ++i) {
    std::string text = getText();
    text.pop_back();
    changeText(text);
  }
  return true;
}

void HeadlessEditBox::changeText(std::string const& text) {
  if (text == getText()) {
    return;
  }
  storeText(text);
  // The wrapper is attached while its Window part is being built, so which control it is can
  // only be asked now.
  if (auto* const box = dynamic_cast<EditBox*>(window())) {
    box->textChanged.raise(text);
  }
}

}  // namespace qor::ui::headless
