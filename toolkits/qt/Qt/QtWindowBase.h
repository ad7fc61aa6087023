#pragma once

#include "QorIssueUi/Qor/Ui/Window.h"
#include "QorIssueUi/Qor/Ui/WindowNativeInterface.h"
#include "QorIssueUi/Qt/QtWidgetWatcher.h"

#include <QEvent>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <string>

namespace qor::ui::qt {

// The window part every Qt native control shares, over the native interface TNative
// (WindowNativeInterface or one derived from it) and the widget type TWidget: enabled, text,
// visibility, existence and focus.
//
// Ownership (see QtControl): the native owns its widget while the widget has no parent; a widget
// with a parent belongs to the parent. The widget is held through a QPointer, so a widget that
// died with its parent is noticed: exists() answers false, commands do nothing, queries answer
// empty values and no event is raised.
//
// Visibility follows show() and hide(), not whether a top-level window is on screen: a control
// that nobody hid counts as visible, as the headless controls do, so that the panel's choice of
// the list it shows does not depend on when the host shows its window.
//
// Derived classes connect the widget's signals with context() as the receiver and call
// shutDown() first in their destructors: from then on nothing the widget does reaches the wrapper,
// whose own events are already destroyed at that point.
template <class TNative, class TWidget>
class QtWindowBase : public TNative {
 public:
  explicit QtWindowBase(std::unique_ptr<TWidget> widget)
      : m_widget(widget.release()),
        m_watcher(std::make_unique<QtWidgetWatcher>(
            [this](QObject* /*watched*/, QEvent* event) { onWidgetEvent(*event); })) {
    m_widget->installEventFilter(m_watcher.get());
  }
  ~QtWindowBase() override {
    shutDown();
    if (m_widget != nullptr && m_widget->parent() == nullptr) {
      std::unique_ptr<TWidget> const owned(m_widget.data());
    }
  }
  QtWindowBase(QtWindowBase const&) = delete;
  QtWindowBase& operator=(QtWindowBase const&) = delete;

  // WindowNativeInterface
  void attachWindow(Window& window) override { m_window = &window; }
  void enable(bool enabled) override {
    if (exists()) {
      m_widget->setEnabled(enabled);
    }
  }
  [[nodiscard]] bool isEnabled() const override { return exists() && m_widget->isEnabled(); }
  void setText(std::string const& text) override {
    if (exists()) {
      applyText(QString::fromStdString(text));
    }
  }
  [[nodiscard]] std::string getText() const override {
    return exists() ? widgetText().toStdString() : std::string{};
  }
  // Both flags only say how urgently: the widget repaints on its next paint event or, with
  // `updateNow`, at once.
  void invalidate(bool /*eraseBackground*/, bool updateNow) override {
    if (!exists()) {
      return;
    }
    onInvalidate();
    if (updateNow) {
      m_widget->repaint();
    } else {
      m_widget->update();
    }
  }
  void show() override {
    if (exists()) {
      m_widget->show();
    }
  }
  void hide() override {
    if (exists()) {
      m_widget->hide();
    }
  }
  [[nodiscard]] bool isVisible() const override {
    return exists() && !(m_widget->isHidden() && m_widget->testAttribute(Qt::WA_WState_ExplicitShowHide));
  }
  [[nodiscard]] bool exists() const override { return m_widget != nullptr && !m_shutDown; }

  // The widget; null once it was destroyed.
  [[nodiscard]] TWidget* widget() const { return m_widget.data(); }

 protected:
  // The wrapper, while events may be raised to it; null before attachment and after shutDown().
  [[nodiscard]] Window* window() const { return m_shutDown ? nullptr : m_window; }
  // The receiver of the derived class's connections; null after shutDown().
  [[nodiscard]] QObject* context() const { return m_watcher.get(); }
  // Whether a user could reach the control now (for simulated actions).
  [[nodiscard]] bool canBeUsed() const {
    return exists() && window() != nullptr && m_widget->isEnabled() && isVisible();
  }

  // Cuts the connections and the event filter; idempotent.
  void shutDown() {
    m_shutDown = true;
    m_watcher.reset();
  }

  // The text a control shows as its window text; the widget's window title unless overridden.
  virtual void applyText(QString const& text) { m_widget->setWindowTitle(text); }
  [[nodiscard]] virtual QString widgetText() const { return m_widget->windowTitle(); }
  // Called by invalidate before the widget repaints: views use it to drop what they cached.
  virtual void onInvalidate() {}
  // Every event of the widget, after the focus handling.
  virtual void onEvent(QEvent& /*event*/) {}

 private:
  void onWidgetEvent(QEvent& event) {
    if (Window* const target = window()) {
      if (event.type() == QEvent::FocusIn || event.type() == QEvent::FocusOut) {
        target->focusChanged.raise(event.type() == QEvent::FocusIn);
      }
    }
    onEvent(event);
  }

  QPointer<TWidget> m_widget;
  std::unique_ptr<QtWidgetWatcher> m_watcher;
  Window* m_window = nullptr;
  bool m_shutDown = false;
};

}  // namespace qor::ui::qt
