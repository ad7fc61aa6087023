/*
 * Sets glibc's heap top padding on construction and resets it on destruction, both through one
 * helper.
 */
#include "IssueLog/HeapPadding.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <climits>

namespace qor::issuelog {

namespace {

// mallopt takes an int, so larger sizes are capped at INT_MAX.
void padSet([[maybe_unused]] std::size_t bytes) {
#if defined(__GLIBC__)
  (void)mallopt(M_TOP_PAD, static_cast<int>(std::min<std::size_t>(bytes, INT_MAX)));
#endif
}

}  // namespace

HeapPadding::HeapPadding(std::size_t bytes) {
  padSet(bytes);
}

HeapPadding::~HeapPadding() {
  padSet(kLibraryDefault);
}

}  // namespace qor::issuelog
