#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace qor {

namespace detail {
struct EventSlotState {
  bool connected = true;
};
}  // namespace detail

// A handle on one handler of an event. Copyable; disconnect() detaches the handler (it is not
// called again, also when the event is being raised right now). Safe to use after the event died.
class EventConnection {
public:
  EventConnection() = default;
  explicit EventConnection(std::weak_ptr<detail::EventSlotState> state) : m_state(std::move(state)) {}

  void disconnect() {
    if (auto state = m_state.lock()) {
      state->connected = false;
    }
    m_state.reset();
  }
  [[nodiscard]] bool connected() const {
    auto state = m_state.lock();
    return state && state->connected;
  }

private:
  std::weak_ptr<detail::EventSlotState> m_state;
};

// Disconnects its handler when destroyed: an owner that may die before the control it listens to
// keeps its connections in these, so the control never calls into a destroyed object.
class ScopedEventConnection {
public:
  ScopedEventConnection() = default;
  ScopedEventConnection(EventConnection connection) : m_connection(std::move(connection)) {}  // NOLINT
  ScopedEventConnection(ScopedEventConnection&&) noexcept = default;
  ScopedEventConnection& operator=(ScopedEventConnection&& other) noexcept {
    if (this != &other) {
      m_connection.disconnect();
      m_connection = std::move(other.m_connection);
      other.m_connection = EventConnection{};
    }
    return *this;
  }
  ScopedEventConnection(ScopedEventConnection const&) = delete;
  ScopedEventConnection& operator=(ScopedEventConnection const&) = delete;
  ~ScopedEventConnection() { m_connection.disconnect(); }

  [[nodiscard]] bool connected() const { return m_connection.connected(); }

private:
  EventConnection m_connection;
};

// An event of a window of type TWindow: a list of handlers, called synchronously in the order
// they were appended. A handler gets the event itself (for its sender) and the arguments.
// For a result type other than void, raise() answers the result of the last handler called, or
// nothing when no handler is connected.
template <class TWindow, class TResult, class... TArgs>
class Event {
public:
  using Handler = std::function<TResult(Event&, TArgs...)>;
  using RaiseResult = std::conditional_t<std::is_void_v<TResult>, void, std::optional<TResult>>;

  explicit Event(TWindow* sender = nullptr) : m_sender(sender) {}
  Event(Event const&) = delete;
  Event& operator=(Event const&) = delete;

  // The window that raises this event (may be null for a free-standing event).
  [[nodiscard]] TWindow* sender() const { return m_sender; }

  // Appends `handler`. The connection may be ignored: handlers stay until disconnected.
  EventConnection append(Handler handler) {
    auto slot = std::make_shared<Slot>();
    slot->handler = std::move(handler);
    EventConnection connection(std::shared_ptr<detail::EventSlotState>(slot, &slot->state));
    m_slots.push_back(std::move(slot));
    return connection;
  }
  EventConnection operator+=(Handler handler) { return append(std::move(handler)); }

  // Calls every connected handler in order. Handlers appended during the call are not called by
  // it; handlers disconnected during the call are skipped from then on.
  RaiseResult raise(TArgs... args) {
    ++m_raising;
    Guard guard{*this};
    std::size_t const count = m_slots.size();
    if constexpr (std::is_void_v<TResult>) {
      for (std::size_t i = 0; i < count; ++i) {
        std::shared_ptr<Slot> const slot = m_slots[i];
        if (slot->state.connected) {
          slot->handler(*this, args...);
        }
      }
    } else {
      std::optional<TResult> result;
      for (std::size_t i = 0; i < count; ++i) {
        std::shared_ptr<Slot> const slot = m_slots[i];
        if (slot->state.connected) {
          result = slot->handler(*this, args...);
        }
      }
      return result;
    }
  }

  // Calls only the most recently appended connected handler; false when there is none.
  template <class... CallArgs>
  bool raiseLast(CallArgs&&... args) {
    for (std::size_t i = m_slots.size(); i-- > 0;) {
      std::shared_ptr<Slot> const slot = m_slots[i];
      if (slot->state.connected) {
        slot->handler(*this, std::forward<CallArgs>(args)...);
        return true;
      }
    }
    return false;
  }

  [[nodiscard]] std::size_t handlerCount() const {
    std::size_t count = 0;
    for (auto const& slot : m_slots) {
      count += slot->state.connected ? 1U : 0U;
    }
    return count;
  }

private:
  struct Slot {
    detail::EventSlotState state;
    Handler handler;
  };
  struct Guard {
    Event& event;
    explicit Guard(Event& raised) : event(raised) {}
    Guard(Guard const&) = delete;
    Guard& operator=(Guard const&) = delete;
    ~Guard() {
      if (--event.m_raising == 0) {
        std::erase_if(event.m_slots, [](auto const& slot) { return !slot->state.connected; });
      }
    }
  };

  TWindow* m_sender;
  std::vector<std::shared_ptr<Slot>> m_slots;
  int m_raising = 0;
};

}  // namespace qor
