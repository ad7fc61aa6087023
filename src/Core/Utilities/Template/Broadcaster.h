#pragma once

#include "QorIssueUi/Qor/Assert/AssertReport.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace qor {

// Calls one operation of interface T on every registered listener, in registration order.
// Listeners are held weakly: the broadcaster never keeps one alive. A listener that dies without
// unregistering keeps its (expired) entry, which every later broadcast reports and skips.
// Listeners must not register or unregister listeners of the same broadcaster from inside a
// broadcast; if they do anyway, the broadcast stays memory-safe and visits at most the entries
// that existed when it started.
template <class T>
class Broadcaster {
public:
  virtual ~Broadcaster() = default;

  // Appends a weak entry; a null listener is reported and appended as an empty entry. No
  // duplicate check: a listener registered twice is called twice.
  void registerListener(std::shared_ptr<T> listener) {
    if (!listener) {
      QOR_ASSERT_REPORT("Trying to register a nullptr listener");
    }
    m_listeners.emplace_back(listener);
  }

  // Removes every entry of `listener` (by address), keeping the order of the rest.
  void unregisterListener(std::shared_ptr<T> listener) {
    if (!listener) {
      QOR_ASSERT_REPORT("Broadcaster::unregisterListener shouldn't be called with nullptr");
      return;
    }
    auto const removed = std::erase_if(m_listeners, [&](std::weak_ptr<T> const& entry) {
      return entry.lock() == listener;
    });
    if (removed == 0) {
      QOR_ASSERT_REPORT("Trying to unregister a non registered listener");
    }
  }

  // Calls `operation` (a member function pointer of T, or any callable taking T&) with `args` on
  // every live listener. Each listener is locked for the duration of its call.
  template <class Operation, class... Args>
  void broadcast(Operation&& operation, Args&&... args) {
    std::size_t const count = m_listeners.size();
    for (std::size_t i = 0; i < count && i < m_listeners.size(); ++i) {
      if (std::shared_ptr<T> const listener = m_listeners[i].lock()) {
        std::invoke(operation, *listener, args...);
      } else {
        QOR_ASSERT_REPORT("Listener got deleted without unregistering first");
      }
    }
  }

  [[nodiscard]] std::size_t listenerCount() const { return m_listeners.size(); }

private:
  std::vector<std::weak_ptr<T>> m_listeners;
};

}  // namespace qor
