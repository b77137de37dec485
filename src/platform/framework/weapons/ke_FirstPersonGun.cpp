/*
 * Maintains a gun's attachment-dependent values, its reload countdown and its aim zoom.
 * ApplyModifier and RemoveModifier edit a list keyed by source pointer, then rebuild the values
 * from the stored base. Update counts the reload down before it eases the camera, because a
 * running reload sends the view back to normal even while the aim is held.
 */
#include "platform/framework/weapons/ke_FirstPersonGun.h"

#include <algorithm>
#include <limits>

#include "platform/engine/Engine.h"

namespace rask {

namespace {

// Toward target by at most step, never past it.
float MoveTowards(float current, float target, float step) {
  if (current < target) return std::min(current + step, target);
  return std::max(current - step, target);
}

std::int32_t Clamp32(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

void ke_FirstPersonGun::Reload() {
  if (isReloading()) return;
  // A ReloadTime of 0 or less leaves nothing to count, so isReloading() stays false.
  reloadLeft = ReloadTime > 0.0F ? ReloadTime : 0.0F;
}

void ke_FirstPersonGun::ApplyModifier(const void* source, GunModifierValues values) {
  // Captured once, at the first modifier. From then on, direct writes to these three fields are
  // lost at the next Recompute.
  if (!base) base = BaseValues{BulletsPerMagazine, AimZoom, Spread};
  const auto it = std::find_if(modifiers.begin(), modifiers.end(),
                               [source](const auto& entry) { return entry.first == source; });
  if (it != modifiers.end()) {
    it->second = values;
  } else {
    modifiers.emplace_back(source, values);
  }
  Recompute();
}

void ke_FirstPersonGun::RemoveModifier(const void* source) {
  const auto it = std::find_if(modifiers.begin(), modifiers.end(),
                               [source](const auto& entry) { return entry.first == source; });
  if (it == modifiers.end()) return;
  modifiers.erase(it);
  Recompute();
}

void ke_FirstPersonGun::Recompute() {
  if (!base) return;
  std::int64_t bullets = base->Bullets;
  std::int64_t zoom = 0;
  float spread = base->Spread;
  for (const auto& [source, values] : modifiers) {
    bullets += values.ExtraBullets;
    zoom += values.ExtraZoom;
    spread += values.ExtraSpread;
  }
  // Summed in 64 bits and clamped here, so large extras stop at the limit instead of overflowing.
  BulletsPerMagazine = Clamp32(bullets);
  AimZoom = base->Zoom + static_cast<float>(zoom);
  Spread = spread;
}

void ke_FirstPersonGun::Update() {
  const float dt = GetEngine().GetTime().DeltaTime();
  if (reloadLeft > 0.0F) reloadLeft = std::max(0.0F, reloadLeft - dt);
  if (!ChangesCameraFovOnAim || PlayerCamera == nullptr) return;
  // Must be read before the first easing step below changes the camera's field of view.
  if (aiming && !normalFov) normalFov = PlayerCamera->FieldOfView();
  if (!normalFov) return;
  const float target = aiming && !isReloading() ? AimZoom : *normalFov;
  // At 240 degrees per second, a frame of 0.05 seconds moves the view by at most 12 degrees.
  PlayerCamera->SetFieldOfView(MoveTowards(PlayerCamera->FieldOfView(), target, ZoomSpeed * dt));
}

}  // namespace rask
