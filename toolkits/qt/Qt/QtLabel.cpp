/*
 * Shows the window text in a QLabel, which is either made here or handed in by the caller.
 */
#include "QorIssueUi/Qt/QtLabel.h"

namespace qor::ui::qt {

QtLabel::QtLabel() : QtLabel(std::make_unique<QLabel>()) {}

QtLabel::QtLabel(std::unique_ptr<QLabel> label) : QtWindowBase(std::move(label)) {}

QtLabel::~QtLabel() {
  shutDown();
}

void QtLabel::applyText(QString const& text) {
  widget()->setText(text);
}

QString QtLabel::widgetText() const {
  return widget()->text();
}

}  // namespace qor::ui::qt
