/*
 * Replaces the global new and delete operators so that the heap blocks passing through them are
 * tallied in two file-wide figures, the bytes held now and their peak. Allocation adds a block's
 * usable size and release subtracts the same measure, so the sized and aligned deletes can ignore
 * their extra arguments. The counters are plain variables without locking.
 */
#include "Qor/Bench/AllocationCounter.h"

#include <malloc.h>

#include <cstdlib>
#include <new>

namespace {

// Constant-initialised, so allocations made during the dynamic initialisation of other statics
// already count correctly.
std::size_t g_current = 0;
std::size_t g_peak = 0;

void* counted(void* block) {
  if (block != nullptr) {
    g_current += malloc_usable_size(block);
    if (g_current > g_peak) {
      g_peak = g_current;
    }
  }
  return block;
}

void* allocate(std::size_t size) {
  // malloc(0) may answer null, which would look like exhaustion here, so a zero size asks for one
  // byte.
  void* const block = counted(std::malloc(size == 0 ? 1 : size));
  if (block == nullptr) {
    throw std::bad_alloc();
  }
  return block;
}

void* allocateAligned(std::size_t size, std::align_val_t alignment) {
  auto const align = static_cast<std::size_t>(alignment);
  // Rounds up to a multiple of the alignment for aligned_alloc: size 20 at alignment 32 gives 51 /
  // 32 * 32 = 32. Size 0 rounds to 0 and is raised to one alignment unit below.
  std::size_t const rounded = (size + align - 1) / align * align;
  void* const block = counted(std::aligned_alloc(align, rounded == 0 ? align : rounded));
  if (block == nullptr) {
    throw std::bad_alloc();
  }
  return block;
}

void release(void* block) noexcept {
  if (block != nullptr) {
    // The size must be read before the free, while the block is still valid.
    g_current -= malloc_usable_size(block);
    std::free(block);
  }
}

}  // namespace

namespace qor::bench {

std::size_t AllocationCounter::current() {
  return g_current;
}
std::size_t AllocationCounter::peak() {
  return g_peak;
}
void AllocationCounter::resetPeak() {
  g_peak = g_current;
}

}  // namespace qor::bench

// The replaceable global allocation functions (the standard's signatures, hence in no namespace).
void* operator new(std::size_t size) {
  return allocate(size);
}
void* operator new[](std::size_t size) {
  return allocate(size);
}
void* operator new(std::size_t size, std::nothrow_t const& /*tag*/) noexcept {
  // A failed malloc passes through counted() uncounted and reaches the caller as null instead of
  // an exception.
  return counted(std::malloc(size == 0 ? 1 : size));
}
void* operator new[](std::size_t size, std::nothrow_t const& /*tag*/) noexcept {
  return counted(std::malloc(size == 0 ? 1 : size));
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  return allocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return allocateAligned(size, alignment);
}
void operator delete(void* block) noexcept {
  release(block);
}
void operator delete[](void* block) noexcept {
  release(block);
}
void operator delete(void* block, std::size_t /*size*/) noexcept {
  release(block);
}
void operator delete[](void* block, std::size_t /*size*/) noexcept {
  release(block);
}
void operator delete(void* block, std::align_val_t /*alignment*/) noexcept {
  release(block);
}
void operator delete[](void* block, std::align_val_t /*alignment*/) noexcept {
  release(block);
}
void operator delete(void* block, std::size_t /*size*/, std::align_val_t /*alignment*/) noexcept {
  release(block);
}
void operator delete[](void* block, std::size_t /*size*/, std::align_val_t /*alignment*/) noexcept {
  release(block);
}
