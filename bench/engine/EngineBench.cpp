// The engine's costs that the demo depends on: component updates, task
// resumptions, the memory of an idle engine and how many idle engines one
// thread can step.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "platform/engine/Engine.h"

// Counts heap allocations so the task benchmark can show that resuming a
// waiting task allocates nothing.
namespace {
std::atomic<std::size_t> allocations{0};
}  // namespace

// g++ cannot see that these replace the global pair and warns about free().
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace rask::engine {
namespace {

constexpr float kFrame = 1.0F / 60.0F;

class Counter : public Component {
 public:
  int Frames = 0;

 protected:
  void Update() override { ++Frames; }
};

class Waiter : public Component {
 public:
  Task Loop() {
    for (;;) co_await NextFrame();
  }
};

void BM_ComponentUpdate(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  Engine engine;
  for (int i = 0; i < count; ++i) engine.CreateGameObject("C").AddComponent<Counter>();
  engine.Step(kFrame);
  for (auto _ : state) engine.Step(kFrame);
  state.SetItemsProcessed(state.iterations() * count);
  state.counters["ns_per_update"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * count,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK(BM_ComponentUpdate)->Arg(10000);

void BM_TaskResumption(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  Engine engine;
  auto& object = engine.CreateGameObject("Tasks");
  for (int i = 0; i < count; ++i) {
    auto& w = object.AddComponent<Waiter>();
    w.StartTask(w.Loop());
  }
  engine.Step(kFrame);
  const std::size_t before = allocations.load();
  for (auto _ : state) engine.Step(kFrame);
  const std::size_t allocated = allocations.load() - before;
  state.SetItemsProcessed(state.iterations() * count);
  state.counters["allocs_per_resume"] =
      static_cast<double>(allocated) / (static_cast<double>(state.iterations()) * count);
}
BENCHMARK(BM_TaskResumption)->Arg(10000);

// Memory of idle engines, each with an empty scene loaded, measured as the
// growth of the heap in use.
void BM_IdleEngineMemory(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  double perEngine = 0.0;
  for (auto _ : state) {
    const std::size_t before = mallinfo2().uordblks;
    std::vector<std::unique_ptr<Engine>> engines;
    engines.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
      engines.push_back(std::make_unique<Engine>());
      Engine& e = *engines.back();
      (void)e.GetScenes().Register(0, "Empty", [](Engine&) {});
      (void)e.GetScenes().LoadScene(0);
      e.Step(kFrame);
    }
    const std::size_t after = mallinfo2().uordblks;
    perEngine = static_cast<double>(after - before) / static_cast<double>(count);
  }
  state.counters["bytes_per_engine"] = perEngine;
}
BENCHMARK(BM_IdleEngineMemory)->Arg(1000)->Iterations(1);

// One round steps every engine once; rounds per second is the frame rate each
// engine gets when one thread drives them all.
void BM_IdleEnginesRound(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  std::vector<std::unique_ptr<Engine>> engines;
  for (std::size_t i = 0; i < count; ++i) {
    engines.push_back(std::make_unique<Engine>());
    (void)engines.back()->GetScenes().Register(0, "Empty", [](Engine&) {});
    (void)engines.back()->GetScenes().LoadScene(0);
  }
  for (auto _ : state) {
    for (auto& e : engines) e->Step(kFrame);
  }
  state.counters["frames_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_IdleEnginesRound)->Arg(1000);

}  // namespace
}  // namespace rask::engine

BENCHMARK_MAIN();
