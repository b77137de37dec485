#pragma once
// Removes a decal lifeTime seconds after it was enabled: back to the
// framework's object pool (Pooled) or destroyed. A pooled decal taken out
// again before its earlier removal came keeps only the new schedule.

#include "platform/engine/Component.h"

namespace rask {

class DecalDestroyer : public engine::Component {
 public:
  static constexpr const char* DisableTimer = "Disable";

  bool Pooled = true;
  float lifeTime = 5.0F;

  // Recycles the decal into the pool (without a pool in the scene it is only
  // deactivated), or destroys it when it is not pooled.
  void Disable();

 protected:
  void OnEnable() override;
};

}  // namespace rask
