#include "platform/common/ThreadPlacement.h"

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>

namespace rask {

std::vector<int> CoresThisProcessMayUse() {
  std::vector<int> cores;
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return cores;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(static_cast<std::size_t>(cpu), &set)) cores.push_back(cpu);
  }
  return cores;
}

bool LowerThisThreadsPriority(int steps) {
  if (steps <= 0) return true;
  // On Linux the niceness of a thread is set by its own id.
  const auto self = static_cast<id_t>(syscall(SYS_gettid));
  errno = 0;
  const int current = getpriority(PRIO_PROCESS, self);
  if (errno != 0) return false;
  return setpriority(PRIO_PROCESS, self, std::min(19, current + steps)) == 0;
}

bool ScheduleThisThreadAsBatch() {
  sched_param none{};
  none.sched_priority = 0;
  // 0 names the calling thread; it keeps its niceness.
  return sched_setscheduler(0, SCHED_BATCH, &none) == 0;
}

}  // namespace rask
