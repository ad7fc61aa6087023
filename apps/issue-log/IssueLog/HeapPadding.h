#pragma once

#include <cstddef>

namespace qor::issuelog {

// While it lives, the C library's heaps grow (and keep when they shrink) `bytes` beyond each
// request, instead of the library's 128 KiB; without glibc it does nothing. For a burst of many
// small allocations on several threads at once: a thread's heap other than the main one grows by
// an mprotect per step, which holds the process's address-space lock for writing and so stalls
// the page faults of every other thread meanwhile. Untouched padding costs no resident memory.
// The setting is the whole process's: one at a time, and only around work that owns the process
// (a window being opened).
class HeapPadding {
 public:
  explicit HeapPadding(std::size_t bytes);
  ~HeapPadding();
  HeapPadding(HeapPadding const&) = delete;
  HeapPadding& operator=(HeapPadding const&) = delete;

  // glibc's own padding (DEFAULT_TOP_PAD), which the destructor puts back.
  static constexpr std::size_t kLibraryDefault = 128 * 1024;
};

}  // namespace qor::issuelog
