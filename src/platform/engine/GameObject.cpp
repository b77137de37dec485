/*
 * Keeps the scene tree linked and connects components to the engine. Re-parenting, activation and
 * attachment first change the object's own links or flags, then hand over to the engine, which
 * acts on the finished state. Starting a task or timer goes through the component's owner to the
 * engine's scheduler or timers, so the owner must be set before those calls.
 */
#include "platform/engine/GameObject.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/TaskScheduler.h"

namespace rask::engine {

namespace {
// Cuts the first segment off path: "a/b" returns "a" and leaves "b"; then "b" returns "b" and
// leaves path empty, which ends the loop in FindChild.
std::string_view NextSegment(std::string_view& path) {
  const auto slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  return head;
}
}  // namespace

// The transform is built before parent, children and the flags are initialised, so its constructor
// must not read those members.
GameObject::GameObject(Engine& owner, std::string objectName)
    : engine(&owner), name(std::move(objectName)), transform(std::make_unique<Transform>(*this)) {}

// pop_back destroys the newest component first, reversing the attach order.
GameObject::~GameObject() {
  // Components go first, while their object is still whole.
  while (!components.empty()) components.pop_back();
}

Component& GameObject::Attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  // Set before registration, since a component reaches its engine through its owner.
  c.owner = this;
  components.push_back(std::move(component));
  engine->RegisterComponent(c);
  return c;
}

void GameObject::SetActive(bool value) {
  if (activeSelf == value) return;
  activeSelf = value;
  engine->RefreshHierarchy(*this);
}

bool GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
  if (newParent == parent) return true;
  if (newParent != nullptr) {
    if (newParent->engine != engine) return false;
    // Walks up from the new parent. Meeting this object would mean a cycle, on which the upward
    // walk in Root would never end.
    for (const GameObject* o = newParent; o != nullptr; o = o->parent) {
      if (o == this) return false;
    }
  }
  // Captured before unlinking, while the old parent still applies.
  const Vector3 worldPosition = transform->Position();
  const Quaternion worldRotation = transform->Rotation();
  const Vector3 worldScale = transform->LossyScale();
  DetachFromParent();
  parent = newParent;
  if (parent != nullptr) parent->children.push_back(this);
  if (worldPositionStays) {
    transform->SetPosition(worldPosition);
    transform->SetRotation(worldRotation);
    const Vector3 parentScale = parent != nullptr ? parent->transform->LossyScale() : Vector3::One();
    // Turns the kept world scale into a local one per axis: world 6 under parent scale 2 gives 3.
    // With a zero parent scale the world value is used unchanged.
    auto divide = [](float a, float b) { return b != 0.0F ? a / b : a; };
    transform->SetLocalScale({divide(worldScale.x, parentScale.x), divide(worldScale.y, parentScale.y),
                              divide(worldScale.z, parentScale.z)});
  }
  // The new ancestors may differ in active state, whichever pose was kept.
  engine->RefreshHierarchy(*this);
  return true;
}

void GameObject::DetachFromParent() {
  if (parent == nullptr) return;
  std::erase(parent->children, this);
  parent = nullptr;
}

// Takes the first live match on each level without backtracking: if two children are named "a" and
// only the second has a "b", "a/b" gives null.
GameObject* GameObject::FindChild(std::string_view path) const {
  const GameObject* at = this;
  while (!path.empty()) {
    const std::string_view segment = NextSegment(path);
    const GameObject* next = nullptr;
    for (const GameObject* child : at->children) {
      if (!child->markedForDestroy && child->name == segment) {
        next = child;
        break;
      }
    }
    if (next == nullptr) return nullptr;
    at = next;
  }
  // Still at the start only if path was empty: not found.
  return at == this ? nullptr : const_cast<GameObject*>(at);
}

GameObject& GameObject::Root() {
  GameObject* o = this;
  while (o->parent != nullptr) o = o->parent;
  return *o;
}

bool GameObject::IsPersistent() const {
  const GameObject* o = this;
  while (o->parent != nullptr) o = o->parent;
  return o->persistent;
}

// ---- Component ----

Transform& Component::GetTransform() const { return owner->GetTransform(); }
Engine& Component::GetEngine() const { return owner->GetEngine(); }
const std::string& Component::Name() const { return owner->Name(); }
const std::string& Component::Tag() const { return owner->Tag(); }
bool Component::CompareTag(std::string_view value) const { return owner->CompareTag(value); }
bool Component::IsActiveAndEnabled() const { return enabled && owner->ActiveInHierarchy() && !destroyed; }

void Component::SetEnabled(bool value) {
  if (enabled == value) return;
  enabled = value;
  Engine& e = GetEngine();
  if (value) {
    if (owner->ActiveInHierarchy()) e.QueueActivation(*this);
  } else if (enabledState) {
    // Depends on enabledState, not just the flag, so a component without that state gets no
    // OnDisable call.
    e.CallOnDisable(*this);
  }
}

TaskHandle Component::StartTask(Task task) { return StartTask(std::string{}, std::move(task)); }

TaskHandle Component::StartTask(std::string name, Task task, TaskStart mode) {
  // Tests the object, not the enabled flag, so a disabled component on an active object passes
  // this check. A refusal is logged and returns an empty handle.
  if (!owner->ActiveInHierarchy() || destroyed) {
    GetEngine().GetLog().Error("Task '" + name + "' couldn't be started because the game object '" +
                               owner->Name() + "' is inactive");
    return {};
  }
  return GetEngine().Scheduler().Start(this, std::move(name), std::move(task), mode);
}

void Component::StopTask(std::string_view name) { GetEngine().Scheduler().StopByName(this, name); }
void Component::StopTask(const TaskHandle& handle) {
  TaskHandle copy = handle;
  copy.Stop();
}
void Component::StopAllTasks() { GetEngine().Scheduler().StopAll(this); }
bool Component::IsTaskRunning(std::string_view name) const {
  return GetEngine().Scheduler().IsRunning(this, name);
}
std::size_t Component::RunningTaskCount() const { return taskCount; }

void Component::Invoke(std::string name, float delay, std::function<void()> callback) {
  Engine& e = GetEngine();
  e.GetTimers().Once(this, std::move(name), e.GetTime().GameTime(), delay, std::move(callback));
}

bool Component::InvokeRepeating(std::string name, float firstDelay, float period,
                                std::function<void()> callback) {
  Engine& e = GetEngine();
  // name is copied, not moved, because the error text below still needs it.
  if (!e.GetTimers().Repeating(this, name, e.GetTime().GameTime(), firstDelay, period, std::move(callback))) {
    e.GetLog().Error("InvokeRepeating '" + name + "': the period must be positive");
    return false;
  }
  return true;
}

void Component::CancelInvoke(std::string_view name) { GetEngine().GetTimers().Cancel(this, name); }
void Component::CancelInvoke() { GetEngine().GetTimers().CancelAll(this); }
bool Component::IsInvoking(std::string_view name) const {
  return GetEngine().GetTimers().IsScheduled(this, name);
}
bool Component::IsInvoking() const { return GetEngine().GetTimers().IsScheduled(this); }

// ---- conveniences ----

void Destroy(GameObject* object, float delaySeconds) {
  if (object != nullptr) object->GetEngine().Destroy(*object, delaySeconds);
}
void Destroy(Component* component) {
  if (component != nullptr) component->GetEngine().Destroy(*component);
}
void DontDestroyOnLoad(GameObject* object) {
  if (object != nullptr) object->GetEngine().DontDestroyOnLoad(*object);
}

}  // namespace rask::engine
