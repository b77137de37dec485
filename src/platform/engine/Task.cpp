/*
 * Connects coroutines to the scheduler that drives them. Most waits fill a Wait and pass it
 * through BeginWait to RecordWait, after which control falls back to whoever resumed the
 * coroutine. Nested tasks bypass that path: control moves straight from parent to child and back
 * again, on one shared TaskState. Handles refer to that state weakly, so they may outlive the
 * task.
 */
#include "platform/engine/Task.h"

#include <exception>

#include "platform/engine/TaskScheduler.h"

namespace rask::engine {

Task& Task::operator=(Task&& other) noexcept {
  if (this != &other) {
    if (handle) handle.destroy();
    handle = std::exchange(other.handle, {});
  }
  return *this;
}

Task::~Task() {
  // Release leaves the handle empty, so a task handed to the scheduler keeps its frame here and
  // loses it in End.
  if (handle) handle.destroy();
}

bool TaskHandle::IsRunning() const { return !detail::IsTaskFinished(state); }

void TaskHandle::Stop() {
  if (auto s = state.lock()) {
    if (!s->Ended) s->Scheduler->Stop(*s);
  }
}

std::string TaskHandle::Name() const {
  if (auto s = state.lock()) return s->Name;
  return {};
}

namespace detail {

void BeginWait(Task::promise_type& promise, std::coroutine_handle<> current, Wait wait) {
  promise.state->Scheduler->RecordWait(*promise.state, current, std::move(wait));
}

bool IsTaskFinished(const std::weak_ptr<TaskState>& state) {
  const auto s = state.lock();
  return !s || s->Ended || s->Finished;
}

}  // namespace detail

namespace {
void Suspend(Task::Handle h, detail::WaitKind kind, double seconds = 0.0) {
  detail::Wait wait;
  wait.Kind = kind;
  wait.Seconds = seconds;
  detail::BeginWait(h.promise(), h, std::move(wait));
}
}  // namespace

void NextFrame::await_suspend(Task::Handle h) const { Suspend(h, detail::WaitKind::NextFrame); }
void EndOfFrame::await_suspend(Task::Handle h) const { Suspend(h, detail::WaitKind::EndOfFrame); }
void WaitSeconds::await_suspend(Task::Handle h) const { Suspend(h, detail::WaitKind::Seconds, seconds); }
void WaitSecondsRealtime::await_suspend(Task::Handle h) const {
  Suspend(h, detail::WaitKind::RealtimeSeconds, seconds);
}

void RequestAwaiter::await_suspend(Task::Handle h) const {
  detail::Wait wait;
  wait.Kind = detail::WaitKind::Request;
  // A raw pointer is enough: the awaiter sits in the suspended frame and holds the request for the
  // whole wait.
  wait.Request = request.get();
  detail::BeginWait(h.promise(), h, std::move(wait));
}

void OtherTaskAwaiter::await_suspend(Task::Handle h) const {
  detail::Wait wait;
  wait.Kind = detail::WaitKind::OtherTask;
  wait.Other = other.state;
  detail::BeginWait(h.promise(), h, std::move(wait));
}

std::coroutine_handle<> NestedTaskAwaiter::await_suspend(Task::Handle h) {
  // The child runs on the parent's state: same host, same stop, and the
  // parent frame owns it (through this awaiter), so stopping the root
  // destroys the whole chain.
  Task::promise_type& child = task.handle.promise();
  child.state = h.promise().state;
  child.continuation = h;
  child.state->Leaf = task.handle;
  return task.handle;
}

std::coroutine_handle<> Task::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
  promise_type& p = h.promise();
  detail::TaskState* s = p.state;
  // After a failure or a stop the parent is not resumed; control returns to Resume, which sees
  // StopRequested and ends the whole chain.
  if (p.continuation && s != nullptr && !s->StopRequested) {
    s->Leaf = p.continuation;
    return p.continuation;
  }
  // Without a continuation this is the root, so a finished child does not mark the task finished.
  if (!p.continuation && s != nullptr) s->Finished = true;
  return std::noop_coroutine();
}

void Task::promise_type::unhandled_exception() noexcept {
  if (state == nullptr) return;
  try {
    // Rethrown to reach the message. Failed then requests a stop, so an exception in a child ends
    // its parents too, and they cannot catch it.
    throw;
  } catch (const std::exception& e) {
    state->Scheduler->Failed(*state, e.what());
  } catch (...) {
    state->Scheduler->Failed(*state, "unknown exception");
  }
}

}  // namespace rask::engine
