#pragma once
// Sits on the reload states of the third-person character's animation
// controller and raises OnTPReload when a reload state on layer 1 (the upper
// body) is entered (true) and left (false). Other layers stay silent. The
// event is process-wide: every character raises it, and listeners tell
// characters apart by the animator they receive.

#include "platform/engine/Engine.h"
#include "platform/engine/world/Animator.h"
#include "platform/framework/MulticastEvent.h"

namespace rask {

class ke_AnimatorReloadEvent : public engine::StateMachineBehaviour {
 public:
  static constexpr int ReloadLayer = 1;
  using ReloadEvent = MulticastEvent<bool, engine::Animator&, const engine::AnimatorStateInfo&>;

  static ReloadEvent& OnTPReload(engine::Engine& engine);

  void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state,
                    int layerIndex) override;
  void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& state,
                   int layerIndex) override;
};

}  // namespace rask
