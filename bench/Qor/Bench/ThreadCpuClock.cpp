/*
 * Reads the calling thread's CPU clock and joins seconds and nanoseconds into one double.
 */
#include "Qor/Bench/ThreadCpuClock.h"

#include <ctime>

namespace qor::bench {

double ThreadCpuClock::now() {
  timespec time{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
}

}  // namespace qor::bench
