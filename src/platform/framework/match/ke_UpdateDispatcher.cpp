/*
 * Runs the per-frame step of registered behaviours from its own LateUpdate. Of creates the
 * dispatcher on demand and stores it in an engine-wide slot, which Find reads without creating
 * anything. Register and Unregister edit the list, and LateUpdate walks a copy of it.
 */
#include "platform/framework/match/ke_UpdateDispatcher.h"

#include <algorithm>

#include "platform/framework/match/ke_MonoBehaviour.h"

namespace rask {

namespace {
struct DispatcherSlot {
  engine::Ref<ke_UpdateDispatcher> Dispatcher;
};
}  // namespace

ke_UpdateDispatcher* ke_UpdateDispatcher::Find(engine::Engine& engine) {
  auto* slot = engine.FindStatics<DispatcherSlot>();
  return slot != nullptr ? slot->Dispatcher.Get() : nullptr;
}

ke_UpdateDispatcher& ke_UpdateDispatcher::Of(engine::Engine& engine) {
  if (ke_UpdateDispatcher* existing = Find(engine)) return *existing;
  engine::GameObject& object = engine.CreateGameObject(ObjectName);
  engine.DontDestroyOnLoad(object);
  auto& dispatcher = object.AddComponent<ke_UpdateDispatcher>();
  engine.Statics<DispatcherSlot>().Dispatcher = &dispatcher;
  return dispatcher;
}

void ke_UpdateDispatcher::Register(ke_MonoBehaviour& behaviour) {
  // Registering twice keeps one entry at its first place in the order, so OnUpdate does not run
  // twice in a frame.
  if (!IsRegistered(behaviour)) behaviours.emplace_back(&behaviour);
}

void ke_UpdateDispatcher::Unregister(ke_MonoBehaviour& behaviour) {
  std::erase_if(behaviours,
                [&behaviour](const engine::Ref<ke_MonoBehaviour>& r) { return r.Get() == &behaviour; });
}

bool ke_UpdateDispatcher::IsRegistered(const ke_MonoBehaviour& behaviour) const {
  return std::any_of(behaviours.begin(), behaviours.end(),
                     [&behaviour](const engine::Ref<ke_MonoBehaviour>& r) { return r.Get() == &behaviour; });
}

void ke_UpdateDispatcher::LateUpdate() {
  // Entries whose behaviour is gone yield null, which Unregister can no longer match, so they are
  // dropped here.
  std::erase_if(behaviours, [](const engine::Ref<ke_MonoBehaviour>& r) { return r.Get() == nullptr; });
  // A behaviour may enable or disable others from its step.
  const auto snapshot = behaviours;
  for (const auto& ref : snapshot) {
    ke_MonoBehaviour* behaviour = ref.Get();
    // The list is asked again because an earlier step in this pass may have unregistered this
    // behaviour. One registered during the pass is not in the copy and waits for the next.
    if (behaviour == nullptr || !IsRegistered(*behaviour)) continue;
    // Marked for destruction this frame: its own Update has stopped already.
    if (behaviour->IsMarkedForDestroy() || behaviour->GetGameObject().IsMarkedForDestroy()) continue;
    behaviour->OnUpdate();
  }
}

}  // namespace rask
