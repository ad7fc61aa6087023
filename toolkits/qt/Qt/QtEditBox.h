#pragma once

#include "QorIssueUi/Qt/QtWindowBase.h"

#include <QLineEdit>

namespace qor::ui::qt {

// A one-line edit box over a QLineEdit for a qor::ui::EditBox. Every change of its text raises
// EditBox::textChanged, whether the program set it or the user typed it; setting the text it
// already holds is no change and raises nothing (see coalesceUserChanges for the user's changes).
class QtEditBox final : public QtWindowBase<WindowNativeInterface, QLineEdit> {
 public:
  QtEditBox();
  ~QtEditBox() override;

  void attachWindow(Window& window) override;
  // With `coalesce`, a change the user makes (typing, the clear button) is raised once the events
  // waiting now are handled, with the text as it is then: keys typed while the program was busy
  // raise one change instead of one each. The program's own setText is raised at once either way.
  void coalesceUserChanges(bool coalesce) { m_coalesce = coalesce; }

 protected:
  void applyText(QString const& text) override;
  [[nodiscard]] QString widgetText() const override;

 private:
  void raiseChange(QString const& text);

  bool m_coalesce = false;
  bool m_applying = false;
  bool m_changePending = false;
};

}  // namespace qor::ui::qt
