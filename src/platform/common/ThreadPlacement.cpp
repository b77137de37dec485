#include "platform/common/ThreadPriority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace rask {

bool LowerThisThreadsPriority(int steps) {
  if (steps <= 0) return true;
  // On Linux the niceness of a thread is set by its own id.
  const auto self = static_cast<id_t>(syscall(SYS_gettid));
  errno = 0;
  const int current = getpriority(PRIO_PROCESS, self);
  if (errno != 0) return false;
  return setpriority(PRIO_PROCESS, self, std::min(19, current + steps)) == 0;
}

}  // namespace rask
