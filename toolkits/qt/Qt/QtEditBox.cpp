#include "QorIssueUi/Qt/QtEditBox.h"

#include "QorIssueUi/Qor/Ui/EditBox.h"

#include <QMetaObject>

namespace qor::ui::qt {

QtEditBox::QtEditBox() : QtWindowBase(std::make_unique<QLineEdit>()) {
  widget()->setClearButtonEnabled(true);
}

QtEditBox::~QtEditBox() {
  shutDown();
}

void QtEditBox::attachWindow(Window& wrapper) {
  QtWindowBase::attachWindow(wrapper);
  // QLineEdit signals a change only when the text differs, whoever made it.
  QObject::connect(widget(), &QLineEdit::textChanged, context(), [this](QString const& text) {
    if (!m_coalesce || m_applying) {
      raiseChange(text);
      return;
    }
    if (!m_changePending) {
      m_changePending = true;
      // The person sees the text change at once, whatever its change then sets off.
      widget()->repaint();
      QMetaObject::invokeMethod(
          context(),
          [this] {
            if (m_changePending && exists()) {
              m_changePending = false;
              raiseChange(widget()->text());
            }
          },
          Qt::QueuedConnection);
    }
  });
}

void QtEditBox::raiseChange(QString const& text) {
  // A change the program makes now supersedes one of the user's still waiting.
  m_changePending = false;
  // The wrapper is attached while its Window part is being built; by the time the text changes
  // it is complete.
  if (auto* const box = dynamic_cast<EditBox*>(window())) {
    box->textChanged.raise(text.toStdString());
  }
}

void QtEditBox::applyText(QString const& text) {
  m_applying = true;
  widget()->setText(text);
  m_applying = false;
}

QString QtEditBox::widgetText() const {
  return widget()->text();
}

}  // namespace qor::ui::qt
