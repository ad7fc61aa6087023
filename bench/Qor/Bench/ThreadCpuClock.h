#pragma once

namespace qor::bench {

// CPU time of the calling thread, in seconds. The machine is shared: wall time would count the
// time other processes held the core, CPU time counts only ours (page faults included).
class ThreadCpuClock {
 public:
  [[nodiscard]] static double now();
};

}  // namespace qor::bench
