#pragma once
// The framework's first-person gun: the values a player's weapon fires and
// aims with, and the attachment modifiers that change them.
//
// The values that attachments add to (bullets per magazine, aim zoom,
// spread) are always the gun's own value plus what the attachments shown on
// it add, taken from the values the gun had before the first attachment
// changed it. So showing the same attachment again leaves the same gun
// (30 bullets and a magazine of +10 read 40 however often the gun is drawn),
// and an attachment that is hidden adds nothing any more.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/math/Vector.h"
#include "platform/engine/world/Audio.h"
#include "platform/engine/world/Camera.h"

namespace rask {

// What one attachment adds to a gun's values.
struct GunModifierValues {
  std::int32_t ExtraBullets = 0;
  std::int32_t ExtraZoom = 0;
  float ExtraSpread = 0.0F;
};

class ke_FirstPersonGun : public engine::Component {
 public:
  // The weapon's name and index in the game data's weapon list.
  std::string GunName;
  std::int32_t GunID = -1;

  // Where the gun sits in the view while aiming.
  engine::Vector3 AimPosition;
  std::shared_ptr<engine::AudioClip> FireSound;
  std::int32_t BulletsPerMagazine = 30;
  // The player camera's field of view while aiming, in degrees.
  float AimZoom = 45.0F;
  std::int32_t ExtraDamage = 0;
  float Spread = 1.0F;
  float ReloadTime = 2.0F;

  // The player's view camera; with ChangesCameraFovOnAim the gun eases its
  // field of view to AimZoom while aiming and back afterwards.
  engine::Camera* PlayerCamera = nullptr;
  bool ChangesCameraFovOnAim = true;
  // Degrees per second of the ease.
  float ZoomSpeed = 240.0F;

  bool isAiming() const { return aiming; }
  bool isReloading() const { return reloadLeft > 0.0F; }
  // The player's aim button: pressed (true) or released.
  void SetAiming(bool value) { aiming = value; }
  // Starts a reload of ReloadTime seconds of game time; none while one runs.
  void Reload();

  // Puts (or replaces) what `source` adds to the gun and recomputes the values.
  void ApplyModifier(const void* source, GunModifierValues values);
  // Takes back what `source` added; nothing when it added nothing.
  void RemoveModifier(const void* source);
  // The number of attachments whose values are on the gun.
  std::size_t ModifierCount() const { return modifiers.size(); }

 protected:
  void Update() override;

 private:
  struct BaseValues {
    std::int32_t Bullets = 0;
    float Zoom = 0.0F;
    float Spread = 0.0F;
  };
  void Recompute();

  std::optional<BaseValues> base;
  std::vector<std::pair<const void*, GunModifierValues>> modifiers;
  // The unaimed field of view, read once at the first aim.
  std::optional<float> normalFov;
  bool aiming = false;
  float reloadLeft = 0.0F;
};

// The scope picture a sniper gun draws over the screen while it aims; a
// component of the gun's object, shown exactly while it is enabled.
class ke_SniperScopeOverlay : public engine::Component {};

}  // namespace rask
