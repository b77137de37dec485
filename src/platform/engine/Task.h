#pragma once
// Resumable tasks: C++20 coroutines returning Task, started by a component
// (Component::StartTask) and driven by the engine's frame loop.
//
//   Task Fetch() {
//     auto request = engine.Http()->Get(url);
//     co_await request;                  // resumes in the frame the reply is done
//     co_await WaitSeconds(1.0F);        // scaled game time; frozen at time scale 0
//     co_await NextFrame();
//     co_await WaitUntil([this] { return ready; });
//     co_await OtherStep();              // a nested Task runs at once to its first wait
//   }
//
// Rules (docs/engine.md lists them with the frame order):
// - Starting a task runs it synchronously up to its first wait; one that never
//   waits finishes inside StartTask.
// - A task belongs to the component that started it and stops when that
//   component's object is deactivated or destroyed, or by StopTask. Stopping
//   destroys the coroutine frame, so everything the task holds (a request, a
//   string, a Ref) is released at once. A task that stops itself (directly or by
//   deactivating its own object) runs on until its next wait and ends there.
// - Waits resume in fixed phases of Engine::Step: NextFrame, WaitSeconds,
//   WaitUntil, requests and other tasks after the due timers; EndOfFrame after
//   LateUpdate.
// - Never make a capturing lambda a coroutine (its captures die with the
//   lambda object); pass parameters by value, not by reference. Member
//   coroutines may use `this`: the task never outlives its component.
// - Only the awaitables of this header can be awaited inside a Task.

#include <coroutine>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/net/HttpClient.h"

namespace rask::engine {

namespace detail {
struct TaskState;
class TaskScheduler;

enum class WaitKind : std::uint8_t {
  None,
  NextFrame,
  Seconds,
  RealtimeSeconds,
  EndOfFrame,
  Condition,
  Request,
  OtherTask,
};

// What a suspended task waits for. Lives in the task's state, so a wait costs
// no allocation.
struct Wait {
  WaitKind Kind = WaitKind::None;
  double Seconds = 0.0;
  bool (*Condition)(void*) = nullptr;
  void* ConditionContext = nullptr;
  const net::HttpRequest* Request = nullptr;
  std::weak_ptr<TaskState> Other;
};

// Base of every awaitable a Task accepts.
struct AwaitableTag {};
}  // namespace detail

class [[nodiscard]] Task {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  Task(Task&& other) noexcept : handle(std::exchange(other.handle, {})) {}
  Task& operator=(Task&& other) noexcept;
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task();

  // False for a default-constructed or moved-from Task.
  bool IsValid() const { return static_cast<bool>(handle); }

 private:
  friend class detail::TaskScheduler;
  friend struct NestedTaskAwaiter;
  explicit Task(Handle h) : handle(h) {}
  Handle Release() { return std::exchange(handle, {}); }

  Handle handle;
};

// A running task as seen from outside: stop it, ask whether it still runs, or
// await it from another task. Empty handles report not running.
class TaskHandle {
 public:
  TaskHandle() = default;
  bool IsRunning() const;
  // Stops the task if it still runs (see the rules above).
  void Stop();
  // The name it was started under; empty for unnamed tasks and empty handles.
  std::string Name() const;

 private:
  friend class detail::TaskScheduler;
  friend struct OtherTaskAwaiter;
  explicit TaskHandle(std::weak_ptr<detail::TaskState> s) : state(std::move(s)) {}
  std::weak_ptr<detail::TaskState> state;
};

// How StartTask treats a name under which a task of the same component runs.
enum class TaskStart {
  Always,        // start another one; both run
  IfNotRunning,  // keep the running one, drop the new task unstarted
  Restart,       // stop the running one(s), then start the new task
};

namespace detail {
// Records the wait in the task's state; defined with the scheduler.
void BeginWait(Task::promise_type& promise, std::coroutine_handle<> current, Wait wait);
bool IsTaskFinished(const std::weak_ptr<TaskState>& state);
}  // namespace detail

// Resumes in the next frame's task phase.
struct NextFrame : detail::AwaitableTag {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const;
  void await_resume() const noexcept {}
};

// Resumes after LateUpdate of the current frame (of the next frame when awaited
// during the end-of-frame phase).
struct EndOfFrame : detail::AwaitableTag {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const;
  void await_resume() const noexcept {}
};

// Resumes in the first frame, after this one, whose scaled game time has
// reached the wait's start plus seconds. Time scale 0 holds it indefinitely.
struct WaitSeconds : detail::AwaitableTag {
  explicit WaitSeconds(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const;
  void await_resume() const noexcept {}
  float seconds;
};

// As WaitSeconds on unscaled time (runs on while the game is paused).
struct WaitSecondsRealtime : detail::AwaitableTag {
  explicit WaitSecondsRealtime(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const;
  void await_resume() const noexcept {}
  float seconds;
};

// Continues at once when predicate() already holds; otherwise checks it in
// every task phase from then on (this frame's too, when awaited before it) and
// resumes when it holds. The predicate must stay valid while the task waits.
template <class F>
struct WaitUntil : detail::AwaitableTag {
  explicit WaitUntil(F f) : predicate(std::move(f)) {}
  bool await_ready() { return static_cast<bool>(predicate()); }
  void await_suspend(Task::Handle h) {
    detail::Wait wait;
    wait.Kind = detail::WaitKind::Condition;
    wait.Condition = [](void* self) { return static_cast<bool>(static_cast<WaitUntil*>(self)->predicate()); };
    wait.ConditionContext = this;
    detail::BeginWait(h.promise(), h, std::move(wait));
  }
  void await_resume() const noexcept {}
  F predicate;
};
template <class F>
WaitUntil(F) -> WaitUntil<F>;

// Waits while predicate() holds.
template <class F>
auto WaitWhile(F f) {
  return WaitUntil([g = std::move(f)]() mutable { return !static_cast<bool>(g()); });
}

// co_await request: continues at once when the request is done (or null),
// otherwise resumes in the first task phase, after the client's Poll, that
// finds it done (the same frame when awaited before that phase).
struct RequestAwaiter : detail::AwaitableTag {
  explicit RequestAwaiter(net::HttpRequestPtr r) : request(std::move(r)) {}
  bool await_ready() const noexcept { return !request || request->IsDone(); }
  void await_suspend(Task::Handle h) const;
  void await_resume() const noexcept {}
  net::HttpRequestPtr request;
};

// co_await Child(): the child starts at once, shares the parent's host and
// lifetime, and the parent continues right after the child finishes.
struct NestedTaskAwaiter : detail::AwaitableTag {
  explicit NestedTaskAwaiter(Task t) : task(std::move(t)) {}
  bool await_ready() const noexcept { return !task.IsValid(); }
  std::coroutine_handle<> await_suspend(Task::Handle h);
  void await_resume() const noexcept {}
  Task task;
};

// co_await handle: resumes in the task phase once the other task has ended
// (finished or stopped); at once when it is not running.
struct OtherTaskAwaiter : detail::AwaitableTag {
  explicit OtherTaskAwaiter(TaskHandle h) : other(std::move(h)) {}
  bool await_ready() const { return !other.IsRunning(); }
  void await_suspend(Task::Handle h) const;
  void await_resume() const noexcept {}
  TaskHandle other;
};

struct Task::promise_type {
  detail::TaskState* state = nullptr;
  std::coroutine_handle<> continuation;

  Task get_return_object() { return Task(Handle::from_promise(*this)); }
  std::suspend_always initial_suspend() noexcept { return {}; }

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() const noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }
  void return_void() noexcept {}
  // Logs the exception and stops the whole task; nothing escapes into the frame loop.
  void unhandled_exception() noexcept;

  template <class A>
  requires std::is_base_of_v<detail::AwaitableTag, std::remove_cvref_t<A>> A && await_transform(A&& awaitable)
  noexcept { return std::forward<A>(awaitable); }
  RequestAwaiter await_transform(net::HttpRequestPtr request) { return RequestAwaiter(std::move(request)); }
  NestedTaskAwaiter await_transform(Task&& task) { return NestedTaskAwaiter(std::move(task)); }
  NestedTaskAwaiter await_transform(Task& task) { return NestedTaskAwaiter(std::move(task)); }
  OtherTaskAwaiter await_transform(TaskHandle running) { return OtherTaskAwaiter(std::move(running)); }
};

}  // namespace rask::engine
