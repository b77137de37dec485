/*
 * Filters what enters by tag and then by controller, and only then launches and plays the sound.
 */
#include "presentation/ke_JumpPlatform.h"

#include "platform/engine/Engine.h"
#include "platform/framework/match/ke_FirstPersonController.h"

namespace rask {

void ke_JumpPlatform::OnTriggerEnter(engine::Collider& other) {
  if (!other.CompareTag("Player")) return;
  // Searches upwards, so the collider may sit on a child of the controller's object.
  auto* controller = other.GetComponentInParent<ke_FirstPersonController>();
  if (controller == nullptr) return;
  controller->PlatformJump(JumpForce);
  if (JumpSound) engine::AudioSource::PlayClipAtPoint(GetEngine(), JumpSound, GetTransform().Position());
}

}  // namespace rask
