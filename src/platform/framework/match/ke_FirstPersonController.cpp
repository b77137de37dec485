/*
 * Switches between grounded and airborne: PlatformJump leaves the ground, Land returns to it.
 */
#include "platform/framework/match/ke_FirstPersonController.h"

#include "platform/engine/Engine.h"
#include "platform/framework/match/ke_EventHub.h"

namespace rask {

void ke_FirstPersonController::PlatformJump(float jumpForce) {
  // NaN > 0 is false, so the negated test turns NaN away as well.
  if (!(jumpForce > 0.0F)) return;
  VerticalVelocity = jumpForce;
  grounded = false;
  ++platformJumps;
}

void ke_FirstPersonController::Land() {
  if (grounded) return;
  grounded = true;
  VerticalVelocity = 0.0F;
  ke_EventHub::Of(GetEngine()).OnSmallImpact.Invoke();
}

}  // namespace rask
