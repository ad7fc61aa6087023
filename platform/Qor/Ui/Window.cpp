/*
 * Forwards window operations to the native control it owns, and reports and gives a neutral answer
 * when there is none. The native control is attached during construction and raises its events
 * through this object, so the wrapper has to stay at one address for its whole life.
 */
#include "QorIssueUi/Qor/Ui/Window.h"

#include "QorIssueUi/Qor/Assert/AssertReport.h"

#include <utility>

namespace qor::ui {

Window::Window(std::unique_ptr<WindowNativeInterface> native) : m_native(std::move(native)) {
  // A derived class is not constructed yet at this point, so attachWindow may keep the reference
  // but must not use derived members through it.
  if (m_native) {
    m_native->attachWindow(*this);
  }
}

// m_native is declared after the events and is therefore destroyed before them, while events of a
// derived class are already gone by then.
Window::~Window() = default;

void Window::enable(bool enabled) {
  if (!m_native) {
    QOR_ASSERT_REPORT("Window interface not set");
    return;
  }
  m_native->enable(enabled);
}

bool Window::isEnabled() const {
  if (!m_native) {
    QOR_ASSERT_REPORT("Window interface not set");
    return false;
  }
  return m_native->isEnabled();
}

void Window::setText(std::string const& text) {
  if (!m_native) {
    QOR_ASSERT_REPORT("Window interface not set");
    return;
  }
  m_native->setText(text);
}

std::string Window::getText() const {
  if (!m_native) {
    QOR_ASSERT_REPORT("Window interface not set");
    return {};
  }
  return m_native->getText();
}

void Window::invalidate(bool eraseBackground, bool updateNow) {
  if (!m_native) {
    QOR_ASSERT_REPORT("Window interface not set");
    return;
  }
  m_native->invalidate(eraseBackground, updateNow);
}

void Window::show() {
  if (!m_native) {
    QOR_ASSERT_REPORT("Window interface not set");
    return;
  }
  m_native->show();
}

void Window::hide() {
  if (!m_native) {
    QOR_ASSERT_REPORT("Window interface not set");
    return;
  }
  m_native->hide();
}

bool Window::isVisible() const {
  if (!m_native) {
    QOR_ASSERT_REPORT("Window interface not set");
    return false;
  }
  return m_native->isVisible();
}

// Callers ask this before touching a control that may be gone, so a missing native is an answer
// here, not a fault.
bool Window::exists() const {
  return m_native && m_native->exists();
}

}  // namespace qor::ui
