/*
 * Keeps a list of the colliders inside each trigger and turns changes to it into handler calls on
 * both objects. The list is updated before anyone is told, so a handler that calls Contains
 * already sees the new state. Only the trigger's own list changes; the other collider's is
 * untouched.
 */
#include "platform/engine/world/Collider.h"

#include <algorithm>

#include "platform/engine/GameObject.h"

namespace rask::engine {
namespace {

template <class Send>
void Deliver(const GameObject& object, Send send) {
  // Gathered before the first call, because a handler may change the component list being walked.
  std::vector<ITriggerHandler*> handlers;
  for (const auto& component : object.Components()) {
    if (component->IsActiveAndEnabled() && !component->IsMarkedForDestroy()) {
      if (auto* handler = dynamic_cast<ITriggerHandler*>(component.get())) {
        handlers.push_back(handler);
      }
    }
  }
  for (ITriggerHandler* handler : handlers) {
    send(*handler);
  }
}

}  // namespace

bool Collider::Contains(const Collider& other) const {
  return std::any_of(inside.begin(), inside.end(), [&](const Ref<Collider>& c) { return c.Get() == &other; });
}

bool Collider::EnterTrigger(Collider& other) {
  // Entries of destroyed colliders are dropped here, even when the call then returns false, so
  // they don't pile up.
  std::erase_if(inside, [](const Ref<Collider>& c) { return !c; });
  if (!IsTrigger || &other == this || !IsActiveAndEnabled() || !other.IsActiveAndEnabled() ||
      Contains(other)) {
    return false;
  }
  inside.emplace_back(other);
  // Taken before the first delivery, so that testing them afterwards shows whether each collider
  // survived it.
  const Ref<Collider> self(this);
  const Ref<Collider> entering(other);
  Deliver(GetGameObject(), [&](ITriggerHandler& h) { h.OnTriggerEnter(other); });
  // A handler may have destroyed either side; the other side only hears while both exist.
  if (self && entering) {
    Deliver(other.GetGameObject(), [&](ITriggerHandler& h) { h.OnTriggerEnter(*this); });
  }
  return true;
}

bool Collider::ExitTrigger(Collider& other) {
  if (!Contains(other)) {
    return false;
  }
  std::erase_if(inside, [&](const Ref<Collider>& c) { return !c || c.Get() == &other; });
  Deliver(GetGameObject(), [&](ITriggerHandler& h) { h.OnTriggerExit(other); });
  Deliver(other.GetGameObject(), [&](ITriggerHandler& h) { h.OnTriggerExit(*this); });
  return true;
}

}  // namespace rask::engine
