// A thread's scheduling: what it sets on itself holds for the threads it
// starts, and leaves the rest of the process alone.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

#include "platform/common/ThreadPlacement.h"

namespace rask {
namespace {

int NiceOfThisThread() { return getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid))); }

TEST(ThreadPlacement, BatchAndNicenessPassToNewThreadsOnly) {
  const int callerPolicy = sched_getscheduler(0);
  const int callerNice = NiceOfThisThread();
  int policy = -1, childPolicy = -1, nice = 0, childNice = 0;
  std::thread([&] {
    ASSERT_TRUE(LowerThisThreadsPriority(2));
    ASSERT_TRUE(ScheduleThisThreadAsBatch());
    policy = sched_getscheduler(0);
    nice = NiceOfThisThread();
    std::thread([&] {
      childPolicy = sched_getscheduler(0);
      childNice = NiceOfThisThread();
    }).join();
  }).join();
  EXPECT_EQ(policy, SCHED_BATCH);
  EXPECT_EQ(childPolicy, SCHED_BATCH);
  EXPECT_EQ(nice, std::min(19, callerNice + 2)) << "batch keeps the niceness";
  EXPECT_EQ(childNice, nice);
  EXPECT_EQ(sched_getscheduler(0), callerPolicy) << "the caller's own thread is untouched";
  EXPECT_EQ(NiceOfThisThread(), callerNice);
}

}  // namespace
}  // namespace rask
