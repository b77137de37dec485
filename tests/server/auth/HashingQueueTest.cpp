// The bounded hashing queue: a job that would wait past the bound is refused
// at once, a job whose caller has gone is dropped unrun, a stop runs what
// was taken, and workers sized from the cores keep one core each.

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "server/auth/HashingQueue.h"

namespace rask::server {
namespace {

using namespace std::chrono_literals;

HashingQueue::Options OneWorker(std::chrono::milliseconds maxWait, std::chrono::microseconds estimate) {
  HashingQueue::Options options;
  options.Workers = 1;
  options.MaxWait = maxWait;
  options.FirstEstimate = estimate;
  return options;
}

// A job that holds its worker until released.
struct Gate {
  std::promise<void> open;
  std::shared_future<void> opened = open.get_future().share();
  std::atomic<int> ran{0};
  HashingQueue::Job Job() {
    return {[this] {
              opened.wait();
              ++ran;
            },
            {},
            {}};
  }
};

TEST(HashingQueueTest, AJobThatWouldWaitPastTheBoundIsRefusedAtOnce) {
  struct Case {
    std::chrono::milliseconds maxWait;
    std::chrono::microseconds estimate;
    int taken;  // the running job and the queued ones
  };
  // With its one worker busy, a job waits one estimate per job ahead of it.
  for (const Case& c : {Case{0ms, 10ms, 1}, Case{10ms, 10ms, 2}, Case{50ms, 10ms, 6}, Case{1000ms, 0us, 1}}) {
    Gate gate;
    HashingQueue queue(OneWorker(c.maxWait, c.estimate));
    int taken = 0;
    while (taken < 100 && queue.Submit(gate.Job())) ++taken;
    EXPECT_EQ(taken, c.taken) << c.maxWait.count() << " ms bound";
    EXPECT_EQ(queue.RefusedCount(), 1U);
    EXPECT_GE(queue.RetryAfterSeconds(), 1U);
    gate.open.set_value();
    queue.Stop();
    EXPECT_EQ(gate.ran.load(), c.taken) << "a stop runs every job it took";
    EXPECT_FALSE(queue.Submit(gate.Job())) << "nothing is taken after a stop";
  }
}

TEST(HashingQueueTest, AJobWhoseCallerHasGoneIsDroppedUnrun) {
  HashingQueue queue(OneWorker(1000ms, 1ms));
  std::atomic<int> ran{0};
  std::atomic<int> dropped{0};
  std::atomic<bool> gone{true};
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(queue.Submit({[&] { ++ran; }, [&] { return gone.load(); }, [&] { ++dropped; }}));
  }
  queue.Stop();
  EXPECT_EQ(ran.load(), 0);
  EXPECT_EQ(dropped.load(), 3);
  EXPECT_EQ(queue.DroppedCount(), 3U);
}

TEST(HashingQueueTest, ThePaceOfFinishedJobsSetsTheBound) {
  // Nothing measured and no estimate: only a free worker takes a job; once a
  // job has run, its time judges the waits.
  // The gate outlives the queue, whose stop still runs the jobs it took.
  Gate gate;
  HashingQueue queue(OneWorker(1000ms, 0us));
  std::promise<void> done;
  // Taken before the job can run: the worker sets the value while this thread would read it.
  std::future<void> finished = done.get_future();
  ASSERT_TRUE(queue.Submit({[&] { done.set_value(); }, {}, {}}));
  finished.wait();
  // Taken once the first job's worker is free again, which is when its time was counted.
  while (!queue.Submit({[] {}, {}, {}})) std::this_thread::yield();
  int taken = 0;
  while (taken < 100 && queue.Submit(gate.Job())) ++taken;
  EXPECT_GT(taken, 2) << "a quick job lets several wait within the bound";
  gate.open.set_value();
}

// The cores a thread may run on.
std::vector<int> CoresOf(pthread_t thread) {
  cpu_set_t set;
  CPU_ZERO(&set);
  std::vector<int> cores;
  if (pthread_getaffinity_np(thread, sizeof set, &set) != 0) return cores;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(static_cast<std::size_t>(cpu), &set)) cores.push_back(cpu);
  }
  return cores;
}

TEST(HashingQueueTest, WorkersSizedFromTheCoresEachKeepOneOfThem) {
  const std::vector<int> mine = CoresOf(pthread_self());
  if (mine.size() < 2) GTEST_SKIP() << "needs two cores";
  // The queue takes the cores of the thread that makes it: two of them here.
  cpu_set_t two;
  CPU_ZERO(&two);
  CPU_SET(static_cast<std::size_t>(mine[0]), &two);
  CPU_SET(static_cast<std::size_t>(mine[1]), &two);
  ASSERT_EQ(pthread_setaffinity_np(pthread_self(), sizeof two, &two), 0);
  std::set<std::vector<int>> seen;
  {
    // Declared before the queue: its stop still runs the jobs that use them.
    std::mutex lock;
    std::promise<void> bothRunning;
    int running = 0;
    Gate gate;
    HashingQueue::Options options;
    options.FirstEstimate = 1ms;
    HashingQueue queue(options);
    ASSERT_EQ(queue.Workers(), 2U);
    // Both jobs wait until both run, so each holds a worker of its own.
    const auto job = [&] {
      const std::vector<int> cores = CoresOf(pthread_self());
      {
        const std::lock_guard guard(lock);
        seen.insert(cores);
        if (++running == 2) bothRunning.set_value();
      }
      gate.opened.wait();
    };
    ASSERT_TRUE(queue.Submit({job, {}, {}}));
    ASSERT_TRUE(queue.Submit({job, {}, {}}));
    bothRunning.get_future().wait();
    gate.open.set_value();
  }
  cpu_set_t all;
  CPU_ZERO(&all);
  for (int cpu : mine) CPU_SET(static_cast<std::size_t>(cpu), &all);
  ASSERT_EQ(pthread_setaffinity_np(pthread_self(), sizeof all, &all), 0);
  const std::set<std::vector<int>> expected = {{mine[0]}, {mine[1]}};
  EXPECT_EQ(seen, expected);
}

}  // namespace
}  // namespace rask::server
