#include "QorIssueUi/Qt/QtEditBox.h"

#include "QorIssueUi/Qor/Ui/EditBox.h"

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
    // The wrapper is attached while its Window part is being built; by the time the text changes
    // it is complete.
    if (auto* const box = dynamic_cast<EditBox*>(window())) {
      box->textChanged.raise(text.toStdString());
    }
  });
}

void QtEditBox::applyText(QString const& text) {
  widget()->setText(text);
}

QString QtEditBox::widgetText() const {
  return widget()->text();
}

}  // namespace qor::ui::qt
