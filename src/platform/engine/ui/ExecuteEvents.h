#pragma once
// Delivering one event to the components of an object that handle it.
// Only components that are enabled on an active object receive events.

#include <vector>

#include "platform/engine/GameObject.h"

namespace rask::engine::ui::ExecuteEvents {

template <class Handler>
std::vector<Handler*> HandlersOn(const GameObject& object) {
  std::vector<Handler*> out;
  if (!object.ActiveInHierarchy() || object.IsMarkedForDestroy()) {
    return out;
  }
  for (const auto& component : object.Components()) {
    if (!component->Enabled() || component->IsMarkedForDestroy()) {
      continue;
    }
    if (auto* handler = dynamic_cast<Handler*>(component.get())) {
      out.push_back(handler);
    }
  }
  return out;
}

// Calls send(handler) on every handler of the object; false when it has none.
// The handlers are gathered first, so a handler may add components safely.
template <class Handler, class Send>
bool Execute(GameObject* object, Send send) {
  if (object == nullptr) {
    return false;
  }
  const auto handlers = HandlersOn<Handler>(*object);
  for (Handler* handler : handlers) {
    send(*handler);
  }
  return !handlers.empty();
}

// The object itself or its nearest ancestor with a handler; null when none.
template <class Handler>
GameObject* GetEventHandler(GameObject* object) {
  for (GameObject* o = object; o != nullptr; o = o->Parent()) {
    if (!HandlersOn<Handler>(*o).empty()) {
      return o;
    }
  }
  return nullptr;
}

// Sends to GetEventHandler(object) and returns that object (null: no handler).
template <class Handler, class Send>
GameObject* ExecuteHierarchy(GameObject* object, Send send) {
  GameObject* target = GetEventHandler<Handler>(object);
  Execute<Handler>(target, send);
  return target;
}

}  // namespace rask::engine::ui::ExecuteEvents
