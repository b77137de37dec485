#pragma once
// The base of every behaviour attached to a game object. Subclasses override
// the lifecycle hooks they need; the engine calls them at fixed moments:
//
//   Awake      once, when the object is first active (after the builder that
//              created it has returned, for scenes and prefabs)
//   OnEnable   each time the component becomes enabled and active
//   Start      once, before the component's first Update (frame phase "start")
//   FixedUpdate / Update / LateUpdate  while enabled, active and started
//   OnDisable  each time it stops being enabled and active (also before destroy)
//   OnDestroy  once, when destroyed (only if it was awoken)
//
// Components also start tasks (coroutines) and named timers; see Task.h and
// Timers.h for their rules.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/engine/Task.h"

namespace rask::engine {

class Engine;
class GameObject;
class Transform;
namespace detail {
class TaskScheduler;
}

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  GameObject& GetGameObject() const { return *owner; }
  Transform& GetTransform() const;
  Engine& GetEngine() const;
  // The object's name and tag.
  const std::string& Name() const;
  const std::string& Tag() const;
  bool CompareTag(std::string_view tag) const;

  bool Enabled() const { return enabled; }
  // Disabling calls OnDisable (when it was active); it does not stop tasks or timers.
  void SetEnabled(bool value);
  bool IsActiveAndEnabled() const;
  bool IsMarkedForDestroy() const { return markedForDestroy; }

  // Finding collaborators; see GameObject for the search rules.
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;

  // Tasks. Runs task now up to its first wait. On an inactive object nothing
  // starts (an error is logged) and the handle is empty.
  TaskHandle StartTask(Task task);
  TaskHandle StartTask(std::string name, Task task, TaskStart mode = TaskStart::Always);
  // Stops this component's tasks of that name / all of them.
  void StopTask(std::string_view name);
  void StopTask(const TaskHandle& handle);
  void StopAllTasks();
  bool IsTaskRunning(std::string_view name) const;
  std::size_t RunningTaskCount() const;

  // Timers on scaled game time.
  void Invoke(std::string name, float delay, std::function<void()> callback);
  // False (and an error logged) when period is not positive.
  bool InvokeRepeating(std::string name, float firstDelay, float period, std::function<void()> callback);
  void CancelInvoke(std::string_view name);
  void CancelInvoke();
  bool IsInvoking(std::string_view name) const;
  bool IsInvoking() const;

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class Engine;
  friend class GameObject;
  friend class detail::TaskScheduler;

  GameObject* owner = nullptr;
  std::size_t taskCount = 0;  // tasks of this component not yet ended
  bool enabled = true;
  bool awoken = false;
  bool started = false;
  bool enabledState = false;  // OnEnable delivered and not yet matched by OnDisable
  bool markedForDestroy = false;
  bool pendingActivation = false;
  bool destroyed = false;
  bool queuedForStart = false;
};

}  // namespace rask::engine

#include "platform/engine/GameObject.h"
