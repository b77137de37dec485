#pragma once
// The weapon bob tuning read by the framework's weapon bob. The defaults are
// those of a new settings asset.

namespace rask {

struct ke_WeaponBobSettings {
  float WalkSpeedMultiplier = 1.0F;
  float RunSpeedMultiplier = 1.0F;
  float EulerZAmount = 5.0F;
  float RunEulerZAmount = 5.0F;
  float EulerXAmount = 5.0F;
  float RunEulerXAmount = 5.0F;
  float idleBobbingSpeed = 0.1F;
  float WalkOscillationAmount = 0.04F;
  float RunOscillationAmount = 0.1F;
  float WalkLerpSpeed = 2.0F;
  float RunLerpSpeed = 4.0F;
};

}  // namespace rask
