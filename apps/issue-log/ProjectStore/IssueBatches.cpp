/*
 * Hands batches of issues from a reading thread to a taking one through a bounded queue; one mutex
 * guards the queue and both flags, and one condition variable wakes either side.
 */
#include "ProjectStore/IssueBatches.h"

#include <utility>

namespace qor::issuelog {

bool IssueBatches::put(std::vector<ProjectFile::Issue> batch) {
  {
    std::unique_lock state(m_state);
    // With kAhead at 8, a ninth batch waits here until take() or stop() makes the condition true.
    m_changed.wait(state, [this] { return m_stopped || m_waiting.size() < kAhead; });
    if (m_stopped) {
      return false;
    }
    m_waiting.push_back(std::move(batch));
  }
  m_changed.notify_all();
  return true;
}

void IssueBatches::close() {
  {
    std::lock_guard const state(m_state);
    m_closed = true;
  }
  m_changed.notify_all();
}

std::optional<std::vector<ProjectFile::Issue>> IssueBatches::take() {
  std::optional<std::vector<ProjectFile::Issue>> batch;
  {
    std::unique_lock state(m_state);
    m_changed.wait(state, [this] { return m_closed || !m_waiting.empty(); });
    // Empty after the wait means closed as well, so batches queued before close() are still handed
    // out.
    if (m_waiting.empty()) {
      return batch;
    }
    batch = std::move(m_waiting.front());
    m_waiting.pop_front();
  }
  m_changed.notify_all();
  return batch;
}

void IssueBatches::stop() {
  {
    std::lock_guard const state(m_state);
    m_stopped = true;
    m_waiting.clear();
  }
  m_changed.notify_all();
}

}  // namespace qor::issuelog
