#pragma once

#include "QorIssueUi/Qor/Attr/Colour.h"
#include "QorIssueUi/Qt/QtWindowBase.h"

#include <QPushButton>

#include <memory>
#include <optional>

namespace qor {
class Image;
}  // namespace qor

namespace qor::ui {
class Button;
}  // namespace qor::ui

namespace qor::ui::qt {

// A push button for a qor::ui::Button, labelled with the window text. A checkable wrapper makes
// the QPushButton checkable: a click flips the checked state first (the wrapper's and the
// widget's), then Window::clicked is raised, as a toggle button does. The wrapper's checked state
// is the one the module keeps; the widget shows it after every click and every window text change.
class QtButton final : public QtWindowBase<WindowNativeInterface, QPushButton> {
 public:
  QtButton();
  ~QtButton() override;

  void attachWindow(Window& window) override;

  // Shows `image` as the button's icon, `transparent` pixels left out.
  void iconSet(Image const& image, std::optional<attr::Colour> transparent = std::nullopt);

  // A user's click (a test hook; clicking the widget does the same): false when the button cannot
  // be used (destroyed, disabled or hidden).
  bool click();

 protected:
  void applyText(QString const& text) override;
  [[nodiscard]] QString widgetText() const override;
  // Before each paint the widget takes over the wrapper's checked state, which the host may have
  // set directly.
  void onEvent(QEvent& event) override;

 private:
  void onClicked();
  void showCheckedState();
  [[nodiscard]] Button* button() const;

  bool m_checkableApplied = false;
};

}  // namespace qor::ui::qt
