// The bounded hashing queue: a job that would wait past the bound is refused
// at once, a job whose caller has gone is dropped unrun, and a stop runs what
// was taken.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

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

}  // namespace
}  // namespace rask::server
