#pragma once

#include <cstddef>

namespace qor::bench {

// Bytes held through the global allocation functions, which the program that links
// AllocationCounter.cpp replaces. Counted is what the allocator hands out (malloc_usable_size),
// so rounding is included and the allocator's own headers are not. Single-threaded use only.
class AllocationCounter {
 public:
  [[nodiscard]] static std::size_t current();
  [[nodiscard]] static std::size_t peak();
  // Starts a new peak from the current figure.
  static void resetPeak();
};

}  // namespace qor::bench
