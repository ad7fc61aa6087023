#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>

namespace qor::issuelog {

// Batches made on one thread (the maker) and taken on another (the taker), in order, so that
// the two overlap. With `ahead` > 0 the maker runs at most that many batches ahead (for batches
// that are only a step on the way, so that few wait at once); with 0 it never waits (for batches
// of what is kept anyway).
//
// Either side may stop first: the maker says close() on every path out (also after a fault),
// the taker says stop() when it gives up, after which put() refuses (answers false) at once
// instead of waiting for room.
template <class Batch>
class BatchHandOver {
 public:
  explicit BatchHandOver(std::size_t ahead) : m_ahead(ahead) {}

  // Maker side. Waits for room; false once the taker stopped (the batch is dropped).
  bool put(Batch batch) {
    {
      std::unique_lock state(m_state);
      m_changed.wait(state, [this] { return m_stopped || m_ahead == 0 || m_waiting.size() < m_ahead; });
      if (m_stopped) {
        return false;
      }
      m_waiting.push_back(std::move(batch));
    }
    m_changed.notify_all();
    return true;
  }
  void close() {
    {
      std::lock_guard const state(m_state);
      m_closed = true;
    }
    m_changed.notify_all();
  }

  // Taker side. The next batch; none once the maker closed and every batch was taken.
  [[nodiscard]] std::optional<Batch> take() {
    std::optional<Batch> batch;
    {
      std::unique_lock state(m_state);
      m_changed.wait(state, [this] { return m_closed || !m_waiting.empty(); });
      if (m_waiting.empty()) {
        return batch;
      }
      batch = std::move(m_waiting.front());
      m_waiting.pop_front();
    }
    m_changed.notify_all();
    return batch;
  }
  void stop() {
    std::deque<Batch> dropped;
    {
      std::lock_guard const state(m_state);
      m_stopped = true;
      dropped.swap(m_waiting);
    }
    m_changed.notify_all();
  }

 private:
  std::size_t const m_ahead;
  std::mutex m_state;
  std::condition_variable m_changed;
  std::deque<Batch> m_waiting;
  bool m_closed = false;
  bool m_stopped = false;
};

}  // namespace qor::issuelog
