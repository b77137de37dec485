#pragma once
// How a weapon's first-person model is authored: the gun's own values, and
// for each attachment model what its gun modifier changes. Part of the
// customizer data's content, beside the weapon's record.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "customization/ke_AttachType.h"
#include "platform/engine/math/Vector.h"

namespace rask {

// The authored values of a ke_AttachmentGunModifier (all but its gun).
struct GunModifierSettings {
  bool OverrideAimPosition = false;
  bool disableScope = false;
  engine::Vector3 AimPosition;
  std::int32_t extraZoom = 0;
  bool OverrdieFireSound = false;
  // Name of the fire sound clip; empty for none.
  std::string FireSound;
  std::int32_t extraDamage = 0;
  float extraSpread = 0.0F;
  bool AddBullets = false;
  std::int32_t ExtraBullets = 0;
};

struct WeaponModelSettings {
  std::int32_t BulletsPerMagazine = 30;
  float AimZoom = 45.0F;
  float Spread = 1.0F;
  std::string FireSound;
  engine::Vector3 AimPosition;
  // The gun has a sniper-scope overlay, and a scope (lenses and a scope camera).
  bool SniperScope = false;
  // Per kind, per position in the weapon's list of that kind: the modifier
  // of that attachment's model, or none for a model without one.
  std::array<std::vector<std::optional<GunModifierSettings>>, AttachmentKindCount> Modifiers;
};

}  // namespace rask
