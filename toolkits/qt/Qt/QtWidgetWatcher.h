#pragma once

#include <QObject>

#include <functional>

class QEvent;

namespace qor::ui::qt {

// Watches the events of one widget for a native control and is the context object of the native's
// signal connections: destroying it removes the filter and cuts every connection at once, so a
// native that goes away first is never called back by its widget.
class QtWidgetWatcher final : public QObject {
 public:
  using Filter = std::function<void(QObject* watched, QEvent* event)>;

  explicit QtWidgetWatcher(Filter filter) : m_filter(std::move(filter)) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (m_filter) {
      m_filter(watched, event);
    }
    return false;
  }

 private:
  Filter m_filter;
};

}  // namespace qor::ui::qt
