#pragma once
// Internal: the per-engine list of running tasks and the phases that resume
// them. Game code uses Component::StartTask and the awaitables of Task.h.

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Task.h"

namespace rask::engine {

class Component;
class Engine;

namespace detail {

struct TaskState {
  TaskScheduler* Scheduler = nullptr;
  Component* Host = nullptr;
  std::string Name;
  Task::Handle Root;
  std::coroutine_handle<> Leaf;  // the innermost coroutine, resumed when the wait ends
  Wait Pending;
  std::int64_t ReadyFrame = 0;  // the first frame in which the wait may end
  bool Running = false;         // inside resume() now
  bool Finished = false;        // the root coroutine returned
  bool StopRequested = false;   // stop once it is back at a wait
  bool Ended = false;           // frame destroyed
};

class TaskScheduler {
 public:
  explicit TaskScheduler(Engine& owner) : engine(owner) {}
  ~TaskScheduler();
  TaskScheduler(const TaskScheduler&) = delete;
  TaskScheduler& operator=(const TaskScheduler&) = delete;

  TaskHandle Start(Component* host, std::string name, Task task, TaskStart mode);
  void Stop(TaskState& state);
  void StopByName(const Component* host, std::string_view name);
  void StopAll(const Component* host);
  bool IsRunning(const Component* host, std::string_view name) const;

  // Frame phases.
  void ResumeWaiting();
  void ResumeEndOfFrame();
  // Drops the states of ended tasks (between frames).
  void Sweep();

  std::size_t Count() const { return liveCount; }
  Engine& GetEngine() const { return engine; }
  void RecordWait(TaskState& state, std::coroutine_handle<> current, Wait wait);
  void Failed(TaskState& state, const char* what);

 private:
  void Resume(TaskState& state);
  void End(TaskState& state);
  bool IsReady(const TaskState& state) const;

  Engine& engine;
  std::vector<std::shared_ptr<TaskState>> tasks;
  std::size_t liveCount = 0;
  std::size_t endedSinceSweep = 0;
};

}  // namespace detail
}  // namespace rask::engine
