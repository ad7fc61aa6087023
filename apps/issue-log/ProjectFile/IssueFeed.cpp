#include "ProjectFile/IssueFeed.h"

namespace qor::issuelog {

ProjectFile::Issue& IssueFeed::add(std::vector<ProjectFile::Issue>& issues) {
  if (issues.size() < issues.capacity()) {
    // Room at the back: the published issues stay where they are.
    return issues.emplace_back();
  }
  std::lock_guard const holding(m_holding);
  ProjectFile::Issue& added = issues.emplace_back();
  std::lock_guard const state(m_state);
  m_data = issues.data();
  return added;
}

void IssueFeed::published(std::vector<ProjectFile::Issue> const& issues) {
  if (issues.size() < m_count + kBatch) {
    return;
  }
  {
    std::lock_guard const state(m_state);
    m_data = issues.data();
    m_count = issues.size();
  }
  m_changed.notify_one();
}

void IssueFeed::close() {
  {
    std::lock_guard const holding(m_holding);
    std::lock_guard const state(m_state);
    if (m_closed) {
      return;
    }
    m_closed = true;
    m_data = nullptr;
  }
  m_changed.notify_one();
}

std::span<ProjectFile::Issue const> IssueFeed::next(std::size_t taken, std::unique_lock<std::mutex>& hold) {
  if (hold.owns_lock()) {
    hold.unlock();
  }
  {
    std::unique_lock state(m_state);
    m_changed.wait(state, [&] { return m_closed || m_count > taken; });
    if (m_closed) {
      return {};
    }
  }
  // The loader may have moved the list between the two locks: what it holds is read again under
  // both.
  hold = std::unique_lock(m_holding);
  std::lock_guard const state(m_state);
  if (m_closed) {
    hold.unlock();
    return {};
  }
  return {m_data + taken, m_count - taken};
}

}  // namespace qor::issuelog
