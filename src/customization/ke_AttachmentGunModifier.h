#pragma once
// What an attachment model changes on its first-person gun while it is shown.
// Enabling the model (which Apply does when it shows it) puts the values on
// the gun: the aim position, fire sound and extra damage are set as written;
// bullets, aim zoom and spread are added to the gun's own values, never to
// what an earlier enabling left, so the gun reads the same after every
// enabling. Hiding the model takes its additions back; what it set stays
// until another attachment sets it.

#include <cstdint>
#include <memory>

#include "customization/WeaponModelSettings.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/math/Vector.h"
#include "platform/engine/world/Audio.h"
#include "platform/framework/weapons/ke_FirstPersonGun.h"

namespace rask {

class ke_AttachmentGunModifier : public engine::Component {
 public:
  bool OverrideAimPosition = false;
  bool disableScope = false;
  engine::Vector3 AimPosition;
  std::int32_t extraZoom = 0;
  bool OverrdieFireSound = false;
  std::shared_ptr<engine::AudioClip> FireSound;
  std::int32_t extraDamage = 0;
  float extraSpread = 0.0F;
  bool AddBullets = false;
  std::int32_t ExtraBullets = 0;
  engine::Ref<ke_FirstPersonGun> m_Gun;

  // Takes the authored values, with the fire sound clip they name.
  void Configure(const GunModifierSettings& authored);

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace rask
