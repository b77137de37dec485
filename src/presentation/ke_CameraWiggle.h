#pragma once
// Moves the first-person camera pivot it sits on: a roll that leans the
// view against horizontal look movement (the framework's per-frame step,
// OnUpdate, late in the frame), a removal of the roll component in its own
// Update, and a short downward pitch (FallEffect) on every small impact.
//
// While the roll does not run (camera wiggle off in the game data, or the
// cursor not locked because a menu is open) the view eases back level at the
// roll's speed instead, so impact pitches never pile up. An impact with a
// pitch duration of 0 or less lands on its pitch at once.

#include "platform/engine/Task.h"
#include "platform/engine/Transform.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/framework/match/ke_MonoBehaviour.h"

namespace rask {

class ke_CameraWiggle : public ke_MonoBehaviour {
 public:
  engine::Transform* m_transform = nullptr;
  float smooth = 4.0F;
  float tiltAngle = 6.0F;
  float m_time = 0.2F;
  float DownAmount = 8.0F;
  // Taken from the game data's camera-wiggle setting at every enabling.
  bool wiggle = true;

  void OnUpdate() override;
  // The small-impact handler: starts one more FallEffect.
  void OnSmallImpact();
  engine::Task FallEffect();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  static bool CursorLocked();
};

}  // namespace rask
