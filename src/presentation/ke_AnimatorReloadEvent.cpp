/*
 * Turns entering and leaving a state into one shared event. Both callbacks and the listeners reach
 * the same instance through OnTPReload.
 */
#include "presentation/ke_AnimatorReloadEvent.h"

namespace rask {

namespace {
// Statics is keyed by type, so this wrapper, nameable only in this file, gives the event a slot
// that nothing else can share.
struct ReloadEventSlot {
  ke_AnimatorReloadEvent::ReloadEvent Event;
};
}  // namespace

ke_AnimatorReloadEvent::ReloadEvent& ke_AnimatorReloadEvent::OnTPReload(engine::Engine& engine) {
  return engine.Statics<ReloadEventSlot>().Event;
}

void ke_AnimatorReloadEvent::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state,
                                          int layerIndex) {
  if (layerIndex == ReloadLayer) OnTPReload(animator.GetEngine()).Invoke(true, animator, state);
}

void ke_AnimatorReloadEvent::OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& state,
                                         int layerIndex) {
  if (layerIndex == ReloadLayer) OnTPReload(animator.GetEngine()).Invoke(false, animator, state);
}

}  // namespace rask
