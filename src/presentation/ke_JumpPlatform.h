#pragma once
// A jump pad on a trigger volume: the local player ("Player" tag) entering
// it is launched by its first-person controller with JumpForce, and the
// jump sound plays once at the pad.

#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/world/Audio.h"
#include "platform/engine/world/Collider.h"

namespace rask {

class ke_JumpPlatform : public engine::Component, public engine::ITriggerHandler {
 public:
  float JumpForce = 0.0F;
  std::shared_ptr<engine::AudioClip> JumpSound;

  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace rask
