#include "platform/engine/Engine.h"

#include <atomic>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "platform/engine/Resources.h"
#include "platform/engine/TaskScheduler.h"

namespace rask::engine {

namespace {
thread_local Engine* current = nullptr;
std::atomic<std::uint64_t> nextEngineId{1};
std::atomic<std::size_t> nextStaticSlot{0};
}  // namespace

std::size_t detail::NextStaticSlot() { return nextStaticSlot.fetch_add(1); }

Engine::Engine(EngineConfig config)
    : id(nextEngineId.fetch_add(1)),
      log(config.LogCapacity),
      resources(std::make_unique<Resources>(std::move(config.ContentFolder))),
      scenes(*this),
      scheduler(std::make_unique<detail::TaskScheduler>(*this)),
      device(std::move(config.Device)),
      screen{device.DisplayWidth, device.DisplayHeight},
      productName(std::move(config.ProductName)),
      http(std::move(config.Http)),
      pollHttp(config.PollHttp),
      store(config.Store ? std::move(config.Store) : storage::MakeMemoryStore()) {
  if (config.LogToStderr) log.SetForwardToStderr(true, std::move(config.LogPrefix));
  timers.SetErrorHandler([this](const std::string& what) { log.Error("Exception in a timer: " + what); });
}

Engine::~Engine() {
  Scope scope(*this);
  tearingDown = true;
  DeleteAllObjects();
  DestroyStatics();
  // Tasks without a host and timers go with their holders below.
  scheduler.reset();
}

Engine& Engine::Current() {
  if (current == nullptr) {
    // A programming error: game code ran outside a frame and outside a Scope.
    std::fputs("rask::engine::Engine::Current() called with no current engine\n", stderr);
    assert(current != nullptr);
    std::abort();
  }
  return *current;
}

Engine* Engine::CurrentOrNull() { return current; }

Engine::Scope::Scope(Engine& engine) : previous(current) { current = &engine; }
Engine::Scope::~Scope() { current = previous; }

Engine::BuildBatch::BuildBatch(Engine& owner) : engine(owner), mark(owner.activationQueue.size()) {
  ++engine.buildDepth;
}

Engine::BuildBatch::~BuildBatch() {
  --engine.buildDepth;
  Scope scope(engine);
  // Components queued by this batch, in the order they were added; hooks may
  // queue more (when an enclosing batch is still open), which run here too.
  for (std::size_t i = mark; i < engine.activationQueue.size(); ++i) {
    Component* c = engine.activationQueue[i];
    if (c == nullptr) continue;
    c->pendingActivation = false;
    engine.Activate(*c);
  }
  engine.activationQueue.resize(mark);
}

void Engine::Step(float deltaSeconds) {
  if (stepping) {
    log.Error("Engine::Step called during a frame; ignored");
    return;
  }
  Scope scope(*this);
  stepping = true;
  const float dt = std::isfinite(deltaSeconds) && deltaSeconds > 0.0F ? deltaSeconds : 0.0F;
  ++time.frameCount;
  time.unscaledDeltaTime = dt;
  time.deltaTime = dt * time.timeScale;
  time.unscaledTime += dt;
  time.gameTime += time.deltaTime;
  time.fixedAccumulator += time.deltaTime;

  phase = FramePhase::SceneLoad;
  ApplySceneLoad();
  phase = FramePhase::FixedUpdate;
  RunFixedSteps();
  phase = FramePhase::Start;
  RunStarts();
  phase = FramePhase::Update;
  RunUpdates([](Component& c) { c.Update(); }, "Update");
  phase = FramePhase::Timers;
  timers.RunDue(time.gameTime);
  phase = FramePhase::Tasks;
  if (http && pollHttp) http->Poll();
  scheduler->ResumeWaiting();
  phase = FramePhase::LateUpdate;
  RunUpdates([](Component& c) { c.LateUpdate(); }, "LateUpdate");
  phase = FramePhase::EndOfFrame;
  scheduler->ResumeEndOfFrame();
  phase = FramePhase::Destroy;
  DestroyMarked();
  scheduler->Sweep();
  input.EndFrame();
  phase = FramePhase::Idle;
  stepping = false;
}

void Engine::RunFixedSteps() {
  // A small tolerance: float frame times summed in double fall a hair short.
  constexpr double step = static_cast<double>(Time::FixedStep);
  while (time.fixedAccumulator >= step - 1e-7) {
    time.fixedAccumulator -= step;
    time.fixedTime += step;
    time.inFixedStep = true;
    RunUpdates([](Component& c) { c.FixedUpdate(); }, "FixedUpdate");
    time.inFixedStep = false;
  }
  if (time.fixedAccumulator < 0.0) time.fixedAccumulator = 0.0;
}

void Engine::RunStarts() {
  // Start may add components; those that become ready start in this pass too.
  for (std::size_t i = 0; i < startQueue.size(); ++i) {
    Component* c = startQueue[i];
    if (c == nullptr) continue;
    c->queuedForStart = false;
    startQueue[i] = nullptr;
    if (c->started || c->markedForDestroy || !c->IsActiveAndEnabled()) continue;
    c->started = true;
    Guarded(*c, "Start", [c] { c->Start(); });
  }
  startQueue.clear();
}

void Engine::ReportHookFailure(const Component& component, const char* name, const char* what) {
  log.Error("Exception in " + component.Name() + "." + name + ": " + what);
}

template <class Hook>
void Engine::RunUpdates(Hook hook, const char* name) {
  // Components added during the pass wait for the next frame (and their Start).
  const std::size_t count = updateOrder.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = updateOrder[i];
    if (c->started && c->enabled && !c->markedForDestroy && c->owner->ActiveInHierarchy()) {
      Guarded<false>(*c, name, [&hook, c] { hook(*c); });
    }
  }
}

std::size_t Engine::TaskCount() const { return scheduler->Count(); }

void Engine::OpenURL(std::string url) {
  log.Info("Open URL: " + url);
  openedUrls.push_back(std::move(url));
}

void* Engine::CreateStatic(std::size_t slot, void* (*make)(), void (*destroy)(void*)) {
  Scope scope(*this);
  void* made = make();
  if (slot >= statics.size()) statics.resize(slot + 1);
  if (statics[slot].object != nullptr) {
    // The constructor asked for its own type: keep the first.
    destroy(made);
    return statics[slot].object;
  }
  statics[slot] = StaticSlot{made, destroy};
  staticsOrder.push_back(slot);
  return made;
}

void Engine::DestroyStatics() {
  // A destructor may create another static; keep going until none are left.
  while (!staticsOrder.empty()) {
    const std::size_t slot = staticsOrder.back();
    staticsOrder.pop_back();
    StaticSlot s = statics[slot];
    statics[slot] = StaticSlot{};
    if (s.object != nullptr) s.destroy(s.object);
  }
}

void Time::SetTimeScale(float scale) {
  if (std::isfinite(scale) && scale >= 0.0F) timeScale = scale;
}

}  // namespace rask::engine
