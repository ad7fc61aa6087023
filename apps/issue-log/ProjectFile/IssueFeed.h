#pragma once

#include "ProjectFile/ProjectFile.h"

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <span>
#include <vector>

namespace qor::issuelog {

// The issues a loader has read so far, handed to one reader on another thread while the rest of
// the file is still being read (the import writes their rows meanwhile). The issues stay in the
// loader's list, which ends up in the loaded ProjectFile; the reader only looks at them.
//
// The loader appends through add() and says after each complete issue how many are complete
// (published); an issue is never changed once published. The list only moves (grows by copying)
// while the reader holds none of it. close() ends the feed, on every path out of the loader and
// before its list can go away; the issues not taken by then are in the ProjectFile it returns.
class IssueFeed {
 public:
  // Loader side, one thread.
  // A new issue at the back of `issues`; waits for the reader to put its batch down if the list
  // is full and has to move.
  ProjectFile::Issue& add(std::vector<ProjectFile::Issue>& issues);
  // The first `issues.size()` issues are complete (told to the reader in batches).
  void published(std::vector<ProjectFile::Issue> const& issues);
  // No more issues come through the feed. Waits for the reader to put its batch down.
  void close();

  // Reader side, one thread.
  // Waits for issues after the first `taken` and answers them, held by `hold` until it is
  // released (the list cannot move meanwhile); empty once the feed is closed.
  [[nodiscard]] std::span<ProjectFile::Issue const> next(std::size_t taken,
                                                         std::unique_lock<std::mutex>& hold);

 private:
  // Issues are told to the reader this many at a time: few enough wake-ups to cost nothing, many
  // enough rows per batch.
  static constexpr std::size_t kBatch = 512;

  std::mutex m_holding;  // held by the reader over a batch, by the loader to move the list
  std::mutex m_state;    // guards the three below
  std::condition_variable m_changed;
  ProjectFile::Issue const* m_data = nullptr;
  std::size_t m_count = 0;
  bool m_closed = false;
};

}  // namespace qor::issuelog
