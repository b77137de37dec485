#pragma once
// A bounded pool for the requests that hash a password (Argon2id costs tens of
// milliseconds of one core and most of its memory bandwidth). As many workers
// as the process may use cores run the jobs, each kept on a core of its own; a job that would wait longer
// than the set bound is refused at once, so that under a burst clients hear "try again in N seconds" promptly
// instead of timing out behind an ever longer queue, and the hashing rate stays that of the cores. A job
// whose caller has gone by the time a worker takes it up is dropped unhashed.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace rask::server {

class HashingQueue {
 public:
  struct Options {
    unsigned Workers = 0;                     // 0: one per core
    std::chrono::milliseconds MaxWait{1000};  // the longest a job may be expected to wait
    // What one job costs before any was measured (0: unknown, then a job
    // that cannot start at once is refused until one has finished).
    std::chrono::microseconds FirstEstimate{0};
  };
  struct Job {
    std::function<void()> Run;   // on a worker
    std::function<bool()> Gone;  // on a worker, just before Run; may be empty
    std::function<void()> Drop;  // instead of Run when Gone said so; may be empty
  };

  explicit HashingQueue(Options options);
  // Stops (see Stop).
  ~HashingQueue();
  HashingQueue(const HashingQueue&) = delete;
  HashingQueue& operator=(const HashingQueue&) = delete;

  // True when the job was taken; false (the job untouched) when its expected
  // wait exceeds the bound or the queue has stopped. Thread-safe.
  bool Submit(Job job);
  // Whole seconds a refused caller should wait before trying again (>= 1).
  unsigned RetryAfterSeconds() const;
  // Runs what is queued, then ends the workers; later jobs are refused. Idempotent.
  void Stop();

  unsigned Workers() const { return static_cast<unsigned>(workers.size()); }
  // Jobs dropped because their caller had gone, and jobs refused, so far.
  std::size_t DroppedCount() const;
  std::size_t RefusedCount() const;

 private:
  // Whether a job queued now may start within the bound, and how long it
  // would wait; lock held.
  bool WaitFits() const;
  std::chrono::microseconds ExpectedWait() const;
  void Work();

  const Options options;
  mutable std::mutex lock;
  std::condition_variable wake;
  std::deque<Job> queue;
  unsigned busy = 0;
  bool stopping = false;
  std::chrono::microseconds average{0};  // moving average of measured jobs
  std::size_t dropped = 0;
  std::size_t refused = 0;
  std::vector<std::thread> workers;
};

}  // namespace rask::server
