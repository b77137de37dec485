#include "server/auth/HashingQueue.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <utility>

#include "platform/common/ThreadPlacement.h"

namespace rask::server {

namespace {
// Keeps a worker on one core. Left to itself, the scheduler weighs the
// workers against the lower-priority server threads and can stack two
// workers on one core while the other core answers requests.
void PinTo(std::thread& worker, int core) {
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(static_cast<std::size_t>(core), &set);
  (void)pthread_setaffinity_np(worker.native_handle(), sizeof set, &set);  // unpinned is only slower
}
}  // namespace

HashingQueue::HashingQueue(Options opts) : options(opts), average(opts.FirstEstimate) {
  // A server pinned to two cores of a large machine hashes on two.
  const std::vector<int> cores = CoresThisProcessMayUse();
  unsigned count = options.Workers;
  if (count == 0) {
    const unsigned known = std::thread::hardware_concurrency();
    count = !cores.empty() ? static_cast<unsigned>(cores.size()) : known == 0 ? 1 : known;
  }
  workers.reserve(count);
  for (unsigned i = 0; i < count; ++i) workers.emplace_back([this] { Work(); });
  // One worker per core of its own only when the count came from the cores;
  // a count the operator chose may share them as the scheduler sees fit.
  if (options.Workers == 0 && cores.size() == workers.size()) {
    for (std::size_t i = 0; i < workers.size(); ++i) PinTo(workers[i], cores[i]);
  }
}

HashingQueue::~HashingQueue() { Stop(); }

std::chrono::microseconds HashingQueue::ExpectedWait() const {
  const auto count = static_cast<std::int64_t>(workers.size());
  // Jobs not yet finished, whether a worker took them up already or not.
  const auto ahead = static_cast<std::int64_t>(busy) + static_cast<std::int64_t>(queue.size());
  if (ahead < count) return std::chrono::microseconds{0};
  // Every worker is busy: a new job starts once one round per worker of the
  // jobs ahead has ended (the running ones counted whole, to err on the prompt side).
  return average * ((ahead - count) / count + 1);
}

bool HashingQueue::WaitFits() const {
  const auto count = static_cast<std::int64_t>(workers.size());
  if (static_cast<std::int64_t>(busy) + static_cast<std::int64_t>(queue.size()) < count) return true;
  if (average.count() == 0) return false;  // nothing measured yet: only free workers
  return ExpectedWait() <= options.MaxWait;
}

bool HashingQueue::Submit(Job job) {
  {
    const std::lock_guard guard(lock);
    if (stopping || !WaitFits()) {
      ++refused;
      return false;
    }
    queue.push_back(std::move(job));
  }
  wake.notify_one();
  return true;
}

unsigned HashingQueue::RetryAfterSeconds() const {
  const std::lock_guard guard(lock);
  const auto wait = std::max(ExpectedWait(), average);
  const auto seconds = (wait.count() + 999'999) / 1'000'000;
  return static_cast<unsigned>(std::max<std::int64_t>(1, seconds));
}

std::size_t HashingQueue::DroppedCount() const {
  const std::lock_guard guard(lock);
  return dropped;
}

std::size_t HashingQueue::RefusedCount() const {
  const std::lock_guard guard(lock);
  return refused;
}

void HashingQueue::Stop() {
  {
    const std::lock_guard guard(lock);
    if (stopping) return;
    stopping = true;
  }
  wake.notify_all();
  for (auto& worker : workers) {
    if (worker.joinable()) worker.join();
  }
}

void HashingQueue::Work() {
  for (;;) {
    Job job;
    {
      std::unique_lock guard(lock);
      wake.wait(guard, [this] { return stopping || !queue.empty(); });
      if (queue.empty()) return;  // stopping, and everything taken
      job = std::move(queue.front());
      queue.pop_front();
      ++busy;
    }
    bool gone = false;
    try {
      gone = job.Gone && job.Gone();
    } catch (const std::exception&) {
      gone = false;
    }
    const auto start = std::chrono::steady_clock::now();
    try {
      if (gone) {
        if (job.Drop) job.Drop();
      } else if (job.Run) {
        job.Run();
      }
    } catch (const std::exception&) {
      // A job answers its own failures; a throw is a bug or memory exhaustion
      // and must not take a worker down.
    }
    const auto took =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    const std::lock_guard guard(lock);
    --busy;
    if (gone) {
      ++dropped;
    } else {
      // A short memory (1/8) follows a change of load or cost within a few jobs.
      average = average.count() == 0 ? took : (average * 7 + took) / 8;
    }
  }
}

}  // namespace rask::server
