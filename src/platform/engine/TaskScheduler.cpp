/*
 * Holds the started tasks and resumes each when its wait is over. Start runs a coroutine up to its
 * first wait, RecordWait notes what it waits for and the earliest frame, and the two resume passes
 * later test that and call Resume. Finishing, failing and stopping all lead to End, which destroys
 * the frame but leaves the state in the list. Sweep removes those states and must not run during a
 * pass, as the passes go by index.
 */
#include "platform/engine/TaskScheduler.h"

#include <algorithm>

#include "platform/engine/Engine.h"

namespace rask::engine::detail {

TaskScheduler::~TaskScheduler() {
  for (const auto& s : tasks) {
    if (!s->Ended) End(*s);
  }
}

TaskHandle TaskScheduler::Start(Component* host, std::string name, Task task, TaskStart mode) {
  if (!task.IsValid()) return {};
  if (host != nullptr && !name.empty()) {
    if (mode == TaskStart::IfNotRunning) {
      for (const auto& s : tasks) {
        // A task still executing after a stop request no longer counts, so its successor may
        // start.
        if (s->Host == host && !s->Ended && !s->Finished && !s->StopRequested && s->Name == name) {
          // The new task never ran; its frame goes when the parameter is destroyed.
          return TaskHandle(s);
        }
      }
    } else if (mode == TaskStart::Restart) {
      StopByName(host, name);
    }
  }
  auto state = std::make_shared<TaskState>();
  state->Scheduler = this;
  state->Host = host;
  state->Name = std::move(name);
  state->Root = task.Release();
  state->Root.promise().state = state.get();
  state->Leaf = state->Root;
  tasks.push_back(state);
  // Counted before the first run, because a task that never waits reaches End inside Resume, which
  // lowers the counts again.
  ++liveCount;
  if (host != nullptr) ++host->taskCount;
  TaskHandle handle(state);
  // Runs to the first wait now; the caller continues after that.
  Engine::Scope scope(engine);
  Resume(*state);
  return handle;
}

void TaskScheduler::Resume(TaskState& state) {
  // Cleared before resuming, since the coroutine may record its next wait during resume() and
  // clearing later would wipe it.
  state.Pending = Wait{};
  state.Running = true;
  state.Leaf.resume();
  state.Running = false;
  if (state.Finished || state.StopRequested) End(state);
}

void TaskScheduler::End(TaskState& state) {
  if (state.Ended) return;
  // Set before the frame is destroyed, so a destructor that stops this task again returns at once.
  state.Ended = true;
  state.Pending = Wait{};
  --liveCount;
  ++endedSinceSweep;
  if (state.Host != nullptr && state.Host->taskCount > 0) --state.Host->taskCount;
  // Destroying the root destroys nested children too (each lives in its parent's frame).
  const Task::Handle root = std::exchange(state.Root, {});
  state.Leaf = {};
  if (root) {
    // What the frame held may run code that asks for Engine::Current().
    Engine::Scope scope(engine);
    root.destroy();
  }
}

void TaskScheduler::Stop(TaskState& state) {
  if (state.Ended) return;
  if (state.Running) {
    // Cannot destroy a frame that is executing; it ends at its next wait.
    state.StopRequested = true;
    return;
  }
  End(state);
}

void TaskScheduler::StopByName(const Component* host, std::string_view name) {
  // A null host skips this shortcut and matches the tasks started without one.
  if (host != nullptr && host->taskCount == 0) return;
  // Index loop: destroying a frame may run destructors that start tasks.
  for (std::size_t i = 0; i < tasks.size(); ++i) {
    TaskState& s = *tasks[i];
    if (s.Host == host && !s.Ended && s.Name == name) Stop(s);
  }
}

void TaskScheduler::StopAll(const Component* host) {
  if (host != nullptr && host->taskCount == 0) return;
  for (std::size_t i = 0; i < tasks.size(); ++i) {
    TaskState& s = *tasks[i];
    if (s.Host == host && !s.Ended) Stop(s);
  }
}

bool TaskScheduler::IsRunning(const Component* host, std::string_view name) const {
  if (host != nullptr && host->taskCount == 0) return false;
  return std::any_of(tasks.begin(), tasks.end(), [&](const auto& s) {
    return s->Host == host && !s->Ended && !s->Finished && !s->StopRequested && s->Name == name;
  });
}

void TaskScheduler::RecordWait(TaskState& state, std::coroutine_handle<> current, Wait wait) {
  const Time& time = engine.GetTime();
  const std::int64_t frame = time.FrameCount();
  const FramePhase phase = engine.Phase();
  // In these phases ResumeWaiting has no pass left in the current frame: a condition awaited
  // earlier in frame 7 may be checked in 7, one awaited in LateUpdate only in 8.
  const bool frameOver = phase == FramePhase::Idle || phase == FramePhase::LateUpdate ||
                         phase == FramePhase::EndOfFrame || phase == FramePhase::Destroy;
  switch (wait.Kind) {
    case WaitKind::NextFrame:
      state.ReadyFrame = frame + 1;
      break;
    case WaitKind::Seconds:
    case WaitKind::RealtimeSeconds: {
      // Holds even a zero or negative wait until the next frame.
      state.ReadyFrame = frame + 1;
      const double start = wait.Kind == WaitKind::Seconds ? time.GameTime() : time.UnscaledTime();
      const double length = std::max(0.0, wait.Seconds);
      // Frame times arrive as floats; their sum in double runs a hair short of
      // the decimal total, so allow a relative millionth of the wait.
      wait.Seconds = start + length - length * 1e-6;
      break;
    }
    case WaitKind::EndOfFrame:
      // LateUpdate is not listed, because its frame still has the end-of-frame pass ahead.
      state.ReadyFrame =
          (phase == FramePhase::Idle || phase == FramePhase::EndOfFrame || phase == FramePhase::Destroy)
              ? frame + 1
              : frame;
      break;
    default:
      state.ReadyFrame = frameOver ? frame + 1 : frame;
      break;
  }
  state.Leaf = current;
  state.Pending = std::move(wait);
}

void TaskScheduler::Failed(TaskState& state, const char* what) {
  engine.GetLog().Error("Task '" + state.Name + "' ended by an exception: " + what);
  // The coroutine is still executing here, so End has to wait until control is back in Resume.
  state.StopRequested = true;
}

bool TaskScheduler::IsReady(const TaskState& s) const {
  if (s.Ended || s.Running || s.Finished) return false;
  const Time& time = engine.GetTime();
  // Tested first, so a predicate is not called before its frame.
  if (time.FrameCount() < s.ReadyFrame) return false;
  switch (s.Pending.Kind) {
    case WaitKind::NextFrame:
      return true;
    case WaitKind::Seconds:
      return time.GameTime() >= s.Pending.Seconds;
    case WaitKind::RealtimeSeconds:
      return time.UnscaledTime() >= s.Pending.Seconds;
    case WaitKind::Condition:
      return s.Pending.Condition(s.Pending.ConditionContext);
    case WaitKind::Request:
      return s.Pending.Request == nullptr || s.Pending.Request->IsDone();
    case WaitKind::OtherTask:
      return IsTaskFinished(s.Pending.Other);
    case WaitKind::EndOfFrame:
    case WaitKind::None:
      return false;
  }
  return false;
}

void TaskScheduler::ResumeWaiting() {
  // Tasks started during this pass have run already; they wait for later frames.
  const std::size_t count = tasks.size();
  for (std::size_t i = 0; i < count; ++i) {
    TaskState& s = *tasks[i];
    // Tasks run in start order: one waiting for a task earlier in the list can resume in the same
    // pass, one waiting for a later task resumes in the next frame.
    if (IsReady(s)) Resume(s);
  }
}

void TaskScheduler::ResumeEndOfFrame() {
  const std::size_t count = tasks.size();
  const std::int64_t frame = engine.GetTime().FrameCount();
  for (std::size_t i = 0; i < count; ++i) {
    TaskState& s = *tasks[i];
    if (!s.Ended && !s.Running && s.Pending.Kind == WaitKind::EndOfFrame && frame >= s.ReadyFrame) Resume(s);
  }
}

void TaskScheduler::Sweep() {
  if (endedSinceSweep == 0) return;
  std::erase_if(tasks, [](const auto& s) { return s->Ended; });
  endedSinceSweep = 0;
}

}  // namespace rask::engine::detail
