#pragma once

#include "ProjectFile/ProjectFile.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace qor::issuelog {

// Takes one batch of a project's issues, in store order (the batch is the taker's to keep).
using IssueBatchTaker = std::function<void(std::vector<ProjectFile::Issue>)>;
// Hands every issue of a project to the taker, batch by batch, in order; throws what reading them
// threw (after the taker has seen the batches read before the fault).
using IssueSource = std::function<void(IssueBatchTaker const&)>;

// Batches of issues read on one thread (the reader) and taken on another (the taker), so that
// reading a store and making its records overlap. The reader runs at most kAhead batches ahead,
// so that the issues waiting are a small part of the project.
//
// Either side may stop first: the reader says close() on every path out (also after a fault),
// the taker says stop() when it gives up, after which put() refuses (answers false) at once
// instead of waiting for room.
class IssueBatches {
 public:
  // Batches of 1 024 (32 ahead) made the later open about 10 ms faster at 100k issues in one run;
  // at 1M the one run fell within the spread of these (1.06 to 1.20 s over three runs).
  static constexpr std::size_t kBatch = 4096;
  static constexpr std::size_t kAhead = 8;

  // Reader side. Waits for room; false once the taker stopped (the batch is dropped).
  bool put(std::vector<ProjectFile::Issue> batch);
  void close();

  // Taker side. The next batch; none once the reader closed and every batch was taken.
  [[nodiscard]] std::optional<std::vector<ProjectFile::Issue>> take();
  void stop();

 private:
  std::mutex m_state;
  std::condition_variable m_changed;
  std::deque<std::vector<ProjectFile::Issue>> m_waiting;
  bool m_closed = false;
  bool m_stopped = false;
};

}  // namespace qor::issuelog
