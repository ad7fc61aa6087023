#pragma once

#include "QorIssueUi/Qor/Event/Event.h"
#include "QorIssueUi/Qor/Ui/Window.h"

#include <memory>
#include <string>

namespace qor::ui {

// A one-line text field. Its text is the window text; the native control raises textChanged on
// every change, also when the text is set by the program.
class EditBox : public Window {
public:
  explicit EditBox(std::unique_ptr<WindowNativeInterface> native) : Window(std::move(native)) {}

  Event<Window, void, std::string const&> textChanged{this};
};

}  // namespace qor::ui
