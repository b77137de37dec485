#pragma once
// A named object of the scene graph with a tag, an active flag, a transform,
// a parent and children, and components. Objects are created and owned by
// their Engine (Engine::CreateGameObject, Engine::Instantiate) and destroyed
// at the end of the frame in which Destroy was called, children with them.
//
// Active flags: ActiveSelf is the object's own flag; ActiveInHierarchy is true
// when it and all its ancestors are active. Deactivating calls OnDisable on the
// subtree's enabled components and stops their tasks.
//
// Searches are depth first in creation order and include the object itself.
// Inactive objects are skipped unless includeInactive is set.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

namespace rask::engine {

class Engine;
class Prefab;

class GameObject : public Object {
 public:
  ~GameObject() override;

  const std::string& Name() const { return name; }
  void SetName(std::string value) { name = std::move(value); }
  const std::string& Tag() const { return tag; }
  void SetTag(std::string value) { tag = std::move(value); }
  bool CompareTag(std::string_view value) const { return tag == value; }

  bool ActiveSelf() const { return activeSelf; }
  bool ActiveInHierarchy() const { return activeInHierarchy; }
  void SetActive(bool value);

  Engine& GetEngine() const { return *engine; }
  Transform& GetTransform() const { return *transform; }
  // Replaces the plain transform by a subclass (e.g. a UI rect transform),
  // keeping local position, rotation and scale. Returns the new transform.
  // Call it right after creating the object: references to the old
  // transform dangle afterwards.
  template <class T, class... Args>
  T& UseTransform(Args&&... args);

  GameObject* Parent() const { return parent; }
  // Re-parents (null: make a root). worldPositionStays keeps the world pose.
  // Refused (false) when parent is this object or one of its descendants, or
  // belongs to another engine.
  bool SetParent(GameObject* newParent, bool worldPositionStays = true);
  const std::vector<GameObject*>& Children() const { return children; }
  std::size_t ChildCount() const { return children.size(); }
  GameObject* GetChild(std::size_t index) const {
    return index < children.size() ? children[index] : nullptr;
  }
  // A descendant by name or "a/b/c" path (inactive ones included); null when absent.
  GameObject* FindChild(std::string_view path) const;
  GameObject& Root();

  bool IsMarkedForDestroy() const { return markedForDestroy; }
  // Survives scene loads (set through Engine::DontDestroyOnLoad on its root).
  bool IsPersistent() const;

  // Adds a component: constructed with args, then (outside a build batch, on
  // an active object) awoken and enabled before this returns.
  template <class T, class... Args>
  T& AddComponent(Args&&... args);

  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  // This object, then its ancestors.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;

  const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

 private:
  friend class Engine;
  GameObject(Engine& owner, std::string objectName);
  Component& Attach(std::unique_ptr<Component> component);
  void DetachFromParent();
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool first) const;

  Engine* engine;
  std::string name;
  std::string tag = "Untagged";
  std::unique_ptr<Transform> transform;
  GameObject* parent = nullptr;
  std::vector<GameObject*> children;
  std::vector<std::unique_ptr<Component>> components;
  bool activeSelf = true;
  bool activeInHierarchy = true;
  bool markedForDestroy = false;
  bool persistent = false;
  bool destroyed = false;
};

// Conveniences that route to the object's own engine.
void Destroy(GameObject* object, float delaySeconds = 0.0F);
void Destroy(Component* component);
void DontDestroyOnLoad(GameObject* object);

// ---- templates ----

template <class T, class... Args>
T& GameObject::UseTransform(Args&&... args) {
  static_assert(std::is_base_of_v<Transform, T>);
  auto next = std::make_unique<T>(*this, std::forward<Args>(args)...);
  next->SetLocalPosition(transform->LocalPosition());
  next->SetLocalRotation(transform->LocalRotation());
  next->SetLocalScale(transform->LocalScale());
  T& result = *next;
  transform = std::move(next);
  return result;
}

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component");
  return static_cast<T&>(Attach(std::make_unique<T>(std::forward<Args>(args)...)));
}

template <class T>
T* GameObject::GetComponent() const {
  if constexpr (std::is_base_of_v<Transform, T>) {
    return dynamic_cast<T*>(transform.get());
  } else {
    for (const auto& c : components) {
      if (c->markedForDestroy) continue;
      if (auto* typed = dynamic_cast<T*>(c.get())) return typed;
    }
    return nullptr;
  }
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : components) {
    if (c->markedForDestroy) continue;
    if (auto* typed = dynamic_cast<T*>(c.get())) out.push_back(typed);
  }
  return out;
}

template <class T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive, bool first) const {
  if (!includeInactive && !activeInHierarchy) return;
  for (const auto& c : components) {
    if (c->markedForDestroy) continue;
    if (auto* typed = dynamic_cast<T*>(c.get())) {
      out.push_back(typed);
      if (first) return;
    }
  }
  for (const GameObject* child : children) {
    child->CollectInChildren(out, includeInactive, first);
    if (first && !out.empty()) return;
  }
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  std::vector<T*> out;
  CollectInChildren(out, includeInactive, true);
  return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  CollectInChildren(out, includeInactive, false);
  return out;
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
  for (const GameObject* o = this; o != nullptr; o = o->parent) {
    if (!includeInactive && !o->activeInHierarchy) continue;
    if (T* found = o->GetComponent<T>()) return found;
  }
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return owner->GetComponent<T>();
}
template <class T>
std::vector<T*> Component::GetComponents() const {
  return owner->GetComponents<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return owner->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return owner->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
  return owner->GetComponentInParent<T>(includeInactive);
}

}  // namespace rask::engine
