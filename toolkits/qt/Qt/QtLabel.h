#pragma once

#include "QorIssueUi/Qt/QtWindowBase.h"

#include <QLabel>

#include <memory>

namespace qor::ui::qt {

// A plain window over a QLabel (labels, count displays): the window text is the label's text.
class QtLabel final : public QtWindowBase<WindowNativeInterface, QLabel> {
 public:
  QtLabel();
  explicit QtLabel(std::unique_ptr<QLabel> label);
  ~QtLabel() override;

 protected:
  void applyText(QString const& text) override;
  [[nodiscard]] QString widgetText() const override;
};

}  // namespace qor::ui::qt
