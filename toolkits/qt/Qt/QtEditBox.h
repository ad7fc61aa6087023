#pragma once

#include "QorIssueUi/Qt/QtWindowBase.h"

#include <QLineEdit>

namespace qor::ui::qt {

// A one-line edit box over a QLineEdit for a qor::ui::EditBox. Every change of its text raises
// EditBox::textChanged, whether the program set it or the user typed it; setting the text it
// already holds is no change and raises nothing.
class QtEditBox final : public QtWindowBase<WindowNativeInterface, QLineEdit> {
 public:
  QtEditBox();
  ~QtEditBox() override;

  void attachWindow(Window& window) override;

 protected:
  void applyText(QString const& text) override;
  [[nodiscard]] QString widgetText() const override;
};

}  // namespace qor::ui::qt
