/*
 * Uses the children of its own object as the store: Recycle switches an object off and parents it
 * here, Take finds one by name and reverses both steps, and Count counts the inactive ones.
 */
#include "platform/framework/match/ke_ObjectPool.h"

#include "platform/engine/Engine.h"

namespace rask {

ke_ObjectPool* ke_ObjectPool::Instance() {
  engine::Engine* current = engine::Engine::CurrentOrNull();
  return current != nullptr ? current->FindObjectOfType<ke_ObjectPool>() : nullptr;
}

void ke_ObjectPool::Recycle(engine::GameObject& object) {
  // The pool's own object is turned away, since it would be switched off and made its own child.
  if (&object == &GetGameObject()) return;
  object.SetActive(false);
  object.SetParent(&GetGameObject(), false);
}

engine::GameObject* ke_ObjectPool::Take(std::string_view name, engine::GameObject* parent) {
  for (engine::GameObject* child : GetGameObject().Children()) {
    // An active child is not waiting, and one marked for destruction would soon be gone after
    // being handed out.
    if (child->ActiveSelf() || child->IsMarkedForDestroy() || child->Name() != name) continue;
    // Parented first: activation below the pool would happen under its object.
    if (!child->SetParent(parent, false)) return nullptr;
    child->SetActive(true);
    return child;
  }
  return nullptr;
}

std::size_t ke_ObjectPool::Count() const {
  std::size_t count = 0;
  for (const engine::GameObject* child : GetGameObject().Children()) {
    if (!child->ActiveSelf() && !child->IsMarkedForDestroy()) ++count;
  }
  return count;
}

}  // namespace rask
