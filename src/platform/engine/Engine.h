#pragma once
// One Engine is one game process: it owns the scenes and objects, time,
// input, timers, tasks, the HTTP client handle, the stored settings, the log,
// resources, device information and the game's process-wide ("static") state.
// Many engines may live in one OS process; none sees another's state.
//
// Frame order of Step(dt) (docs/engine.md has the full rules):
//   1. pending scene load
//   2. fixed steps of Time::FixedStep on accumulated scaled time (FixedUpdate)
//   3. Start of components that have not started
//   4. Update
//   5. due timers
//   6. HTTP client poll, then tasks waiting on a frame, seconds, a condition,
//      a finished request or another task
//   7. LateUpdate
//   8. end-of-frame tasks
//   9. destruction of objects marked with Destroy
// Engine::Current() is this engine while it steps, and inside a Scope.
// Everything is single-threaded: an engine is used by one thread at a time.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/common/Result.h"
#include "platform/engine/Component.h"
#include "platform/engine/Device.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Task.h"
#include "platform/engine/Time.h"
#include "platform/engine/Timers.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector.h"
#include "platform/net/HttpClient.h"
#include "platform/storage/KeyValueStore.h"

namespace rask::engine {

class Resources;

struct EngineConfig {
  // Folder holding <Name>.json settings assets and game data.
  std::string ContentFolder = "content";
  // The application's product name (prefix of some stored-settings keys).
  std::string ProductName = "RASK";
  DeviceInfo Device;
  // May be shared by many engines. Null: requests are unavailable (Http() is null).
  std::shared_ptr<net::HttpClient> Http;
  // Poll Http once per frame before resuming request waits. Turn off when the
  // owner of a shared client polls it once for all engines.
  bool PollHttp = true;
  // The device's stored settings. Null: an in-memory store.
  std::unique_ptr<storage::KeyValueStore> Store;
  // Log lines kept for reading back; older ones are dropped.
  std::size_t LogCapacity = 2000;
  bool LogToStderr = false;
  // Prefix of stderr lines, to tell engines apart.
  std::string LogPrefix;
};

enum class FramePhase {
  Idle,
  SceneLoad,
  FixedUpdate,
  Start,
  Update,
  Timers,
  Tasks,
  LateUpdate,
  EndOfFrame,
  Destroy
};

namespace detail {
class TaskScheduler;
std::size_t NextStaticSlot();
template <class T>
std::size_t StaticSlotOf() {
  static const std::size_t slot = NextStaticSlot();
  return slot;
}
}  // namespace detail

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  // Destroys every object (OnDisable, OnDestroy), then the statics.
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine stepping now or selected by the innermost Scope. Current()
  // asserts that there is one; CurrentOrNull() may return null.
  static Engine& Current();
  static Engine* CurrentOrNull();

  // Makes an engine current for a block (tests, set-up code). Nestable.
  class Scope {
   public:
    explicit Scope(Engine& engine);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    Engine* previous;
  };

  // Defers Awake/OnEnable of components added while it lives until it ends,
  // so builders can set fields first. Scene builders and Instantiate use one.
  class BuildBatch {
   public:
    explicit BuildBatch(Engine& engine);
    ~BuildBatch();
    BuildBatch(const BuildBatch&) = delete;
    BuildBatch& operator=(const BuildBatch&) = delete;

   private:
    Engine& engine;
    std::size_t mark;
  };

  // Runs one frame of deltaSeconds real time (negative or non-finite: 0).
  // Calling Step from inside Step is refused with an error in the log.
  void Step(float deltaSeconds);
  FramePhase Phase() const { return phase; }

  // ---- objects ----
  // A new active root (or child of parent) in the active scene.
  GameObject& CreateGameObject(std::string name, GameObject* parent = nullptr);
  // Marks object (and its children) for destruction at the end of this frame,
  // or after delaySeconds of game time.
  void Destroy(GameObject& object, float delaySeconds = 0.0F);
  void Destroy(Component& component);
  // The object's root survives scene loads, with all its children.
  void DontDestroyOnLoad(GameObject& object);
  // Builds an instance of the template; null (and an error logged) for an
  // empty one. The new root's Awake has run when this returns.
  GameObject* Instantiate(const Prefab& prefab, GameObject* parent = nullptr);
  GameObject* Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation,
                          GameObject* parent = nullptr);
  // Templates by name. Invalid for an empty template or a taken name.
  Status RegisterPrefab(Prefab prefab);
  const Prefab* FindPrefab(std::string_view name) const;
  GameObject* Instantiate(std::string_view prefabName, GameObject* parent = nullptr);

  // Searches skip objects marked for destruction. Find takes a name or an
  // "a/b/c" path from a root and only finds active objects.
  GameObject* Find(std::string_view nameOrPath) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  // The first component of type T in the loaded scenes, in creation order.
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
  // Every live object, roots and children, in creation order.
  const std::vector<std::unique_ptr<GameObject>>& Objects() const { return objects; }

  // ---- the process's services ----
  Time& GetTime() { return time; }
  const Time& GetTime() const { return time; }
  Input& GetInput() { return input; }
  Log& GetLog() { return log; }
  Resources& GetResources() { return *resources; }
  SceneManager& GetScenes() { return scenes; }
  TimerQueue& GetTimers() { return timers; }
  const DeviceInfo& GetDevice() const { return device; }
  ScreenSize& GetScreen() { return screen; }
  const std::string& ProductName() const { return productName; }
  // Null when the engine was built without a client.
  net::HttpClient* Http() const { return http.get(); }
  const std::shared_ptr<net::HttpClient>& HttpHandle() const { return http; }
  storage::KeyValueStore& StoredSettings() { return *store; }

  // Records the address (the browser is outside a headless game) and logs it.
  void OpenURL(std::string url);
  const std::vector<std::string>& OpenedUrls() const { return openedUrls; }

  // The engine's instance of a process-wide state type, default-constructed on
  // first use (with this engine current) and destroyed with the engine, after
  // its objects, in reverse order of creation.
  template <class T>
  T& Statics();
  // The instance if it exists, without creating it.
  template <class T>
  T* FindStatics() const;

  // A number that tells engines apart in logs; unique within the process.
  std::uint64_t Id() const { return id; }
  // Tasks started on this engine that have not ended yet.
  std::size_t TaskCount() const;
  detail::TaskScheduler& Scheduler() { return *scheduler; }

 private:
  friend class GameObject;
  friend class Component;
  friend class SceneManager;

  struct StaticSlot {
    void* object = nullptr;
    void (*destroy)(void*) = nullptr;
  };

  void* CreateStatic(std::size_t slot, void* (*make)(), void (*destroy)(void*));
  void DestroyStatics();
  void RegisterComponent(Component& component);
  void QueueActivation(Component& component);
  void Activate(Component& component);
  // Recomputes ActiveInHierarchy below object and delivers OnEnable/OnDisable.
  void RefreshHierarchy(GameObject& object);
  void CallOnEnable(Component& component);
  void CallOnDisable(Component& component);
  void RunStarts();
  void RunFixedSteps();
  template <class Hook>
  void RunUpdates(Hook hook, const char* name);
  // Runs one lifecycle hook with this engine current; an exception it throws
  // is logged and the frame goes on.
  // RunUpdates passes false: Step has made this engine current already.
  template <bool SelectEngine = true, class Hook>
  void Guarded(Component& component, const char* name, Hook hook);
  void ReportHookFailure(const Component& component, const char* name, const char* what);
  void ApplySceneLoad();
  void DestroyMarked();
  void DestroyNow(GameObject& object);
  void DestroyComponentNow(Component& component);
  void BuryDestroyed();
  void MarkForDestroy(GameObject& object);
  void DeleteAllObjects();
  void DestroyRoots(bool keepPersistent);
  GameObject* FindByPath(std::string_view path, bool activeOnly) const;

  std::uint64_t id;
  Time time;
  Input input;
  Log log;
  std::unique_ptr<Resources> resources;
  SceneManager scenes;
  TimerQueue timers;
  std::unique_ptr<detail::TaskScheduler> scheduler;
  DeviceInfo device;
  ScreenSize screen;
  std::string productName;
  std::shared_ptr<net::HttpClient> http;
  bool pollHttp = true;
  std::unique_ptr<storage::KeyValueStore> store;
  std::vector<std::string> openedUrls;

  std::vector<std::unique_ptr<GameObject>> objects;
  std::vector<Component*> updateOrder;  // every component, creation order; null once destroyed
  std::vector<Component*> startQueue;
  std::vector<Component*> activationQueue;
  std::vector<Ref<GameObject>> destroyQueue;
  std::vector<Ref<Component>> componentDestroyQueue;
  std::vector<std::unique_ptr<GameObject>> objectGraveyard;
  std::vector<std::unique_ptr<Component>> componentGraveyard;
  std::vector<Prefab> prefabs;
  std::size_t buildDepth = 0;
  bool needsCompaction = false;

  std::vector<StaticSlot> statics;
  std::vector<std::size_t> staticsOrder;

  FramePhase phase = FramePhase::Idle;
  bool stepping = false;
  bool tearingDown = false;
};

// ---- templates ----

template <class T>
T* Engine::FindObjectOfType(bool includeInactive) const {
  for (const auto& object : objects) {
    if (object->IsMarkedForDestroy()) continue;
    if (!includeInactive && !object->ActiveInHierarchy()) continue;
    if (T* found = object->GetComponent<T>()) return found;
  }
  return nullptr;
}

template <class T>
std::vector<T*> Engine::FindObjectsOfType(bool includeInactive) const {
  std::vector<T*> out;
  for (const auto& object : objects) {
    if (object->IsMarkedForDestroy()) continue;
    if (!includeInactive && !object->ActiveInHierarchy()) continue;
    for (T* found : object->GetComponents<T>()) out.push_back(found);
  }
  return out;
}

template <bool SelectEngine, class Hook>
void Engine::Guarded(Component& component, const char* name, Hook hook) {
  try {
    if constexpr (SelectEngine) {
      // Hooks also run outside Step (AddComponent, SetActive from set-up
      // code); Engine::Current() must name this engine in them too.
      Scope scope(*this);
      hook();
    } else {
      hook();
    }
  } catch (const std::exception& e) {
    ReportHookFailure(component, name, e.what());
  } catch (...) {
    ReportHookFailure(component, name, "unknown exception");
  }
}

template <class T>
T& Engine::Statics() {
  const std::size_t slot = detail::StaticSlotOf<T>();
  if (slot < statics.size() && statics[slot].object != nullptr) return *static_cast<T*>(statics[slot].object);
  return *static_cast<T*>(CreateStatic(
      slot, []() -> void* { return new T(); }, [](void* p) { delete static_cast<T*>(p); }));
}

template <class T>
T* Engine::FindStatics() const {
  const std::size_t slot = detail::StaticSlotOf<T>();
  return slot < statics.size() ? static_cast<T*>(statics[slot].object) : nullptr;
}

}  // namespace rask::engine
