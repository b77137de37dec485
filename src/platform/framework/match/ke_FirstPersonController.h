#pragma once
// The framework's first-person controller of the local player, as far as
// the world pushes it: a jump pad launches it upwards, and landing again
// after a fall reports a small impact on the event hub.

#include "platform/engine/Component.h"

namespace rask {

class ke_FirstPersonController : public engine::Component {
 public:
  // Upward speed of the current jump; 0 on the ground.
  float VerticalVelocity = 0.0F;
  bool IsGrounded() const { return grounded; }
  int PlatformJumps() const { return platformJumps; }

  // A jump pad's launch with its force (upward speed); not positive or not a
  // number: no jump.
  void PlatformJump(float jumpForce);
  // Back on the ground: ends the jump and raises the small-impact event.
  // Nothing while already grounded.
  void Land();

 private:
  bool grounded = true;
  int platformJumps = 0;
};

}  // namespace rask
