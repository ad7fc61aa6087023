#include "QorIssueUi/Qt/QtButton.h"

#include "QorIssueUi/Qor/Ui/Button.h"
#include "QorIssueUi/Qt/QtImageConversion.h"

namespace qor::ui::qt {

QtButton::QtButton() : QtWindowBase(std::make_unique<QPushButton>()) {
  QObject::connect(widget(), &QPushButton::clicked, context(), [this] { onClicked(); });
}

QtButton::~QtButton() {
  shutDown();
}

void QtButton::attachWindow(Window& window) {
  QtWindowBase::attachWindow(window);
  // The wrapper is attached while its Window part is being built, so whether it is checkable can
  // only be asked once it is complete: at the first click, text change or paint.
  m_checkableApplied = false;
}

void QtButton::iconSet(Image const& image, std::optional<attr::Colour> transparent) {
  if (exists()) {
    widget()->setIcon(QtImageConversion::icon(image, transparent));
  }
}

bool QtButton::click() {
  if (!canBeUsed()) {
    return false;
  }
  onClicked();
  return true;
}

void QtButton::applyText(QString const& text) {
  widget()->setText(text);
  showCheckedState();
}

QString QtButton::widgetText() const {
  return widget()->text();
}

void QtButton::onEvent(QEvent& event) {
  if (event.type() == QEvent::Paint) {
    showCheckedState();
  }
}

void QtButton::onClicked() {
  Button* const wrapper = button();
  if (wrapper == nullptr) {
    return;
  }
  // The wrapper's state is the one that counts; Qt already flipped its own, which may have
  // differed if the host set the wrapper's state directly.
  if (wrapper->isCheckable()) {
    wrapper->checkedSet(!wrapper->isChecked());
  }
  showCheckedState();
  wrapper->clicked.raise();
}

void QtButton::showCheckedState() {
  Button const* const wrapper = button();
  QPushButton* const push = widget();
  if (wrapper == nullptr || push == nullptr) {
    return;
  }
  if (!m_checkableApplied) {
    push->setCheckable(wrapper->isCheckable());
    m_checkableApplied = true;
  }
  if (wrapper->isCheckable() && push->isChecked() != wrapper->isChecked()) {
    push->setChecked(wrapper->isChecked());
  }
}

Button* QtButton::button() const {
  return dynamic_cast<Button*>(window());
}

}  // namespace qor::ui::qt
