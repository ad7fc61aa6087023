#pragma once

#include "QorIssueUi/Headless/HeadlessWindowBase.h"

#include <cstddef>
#include <string>

namespace qor::ui::headless {

// An in-memory one-line edit box for a qor::ui::EditBox. Every change of its text raises
// EditBox::textChanged, whether the program set the text or the user typed it; setting the text
// it already holds is no change and raises nothing.
class HeadlessEditBox final : public HeadlessWindowBase<WindowNativeInterface> {
 public:
  void setText(std::string const& text) override;

  // Simulated user actions (not logged); false when the box cannot be used. Typing appends one
  // character at a time, each a change with its own textChanged.
  bool type(std::string const& text);
  // Removes `count` characters from the end, one change per character.
  bool backspace(std::size_t count = 1);

 private:
  // Stores the text and raises textChanged when it differs from the current one.
  void changeText(std::string const& text);
};

}  // namespace qor::ui::headless
