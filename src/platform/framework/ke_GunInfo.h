#pragma once
// The framework's weapon record. A gun's identifier is its index in the game
// data's weapon list; the shop, the kill camera, the class loadouts and the
// touch weapon switcher all look weapons up that way.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/world/Texture.h"

namespace rask {

enum class GunType : std::int32_t {
  Shotgun = 0,
  Machinegun = 1,
  Sniper = 2,
  Pistol = 3,
  Burst = 4,
  Grenade = 5,
  Knife = 6,
  Launcher = 7,
};

// "Shotgun", "Machinegun", ... as the weapon list writes them.
std::string_view GunTypeName(GunType type);
// The type named exactly as GunTypeName writes it; none for anything else.
std::optional<GunType> ParseGunType(std::string_view name);

struct ke_GunInfo {
  std::string Name;
  GunType Type = GunType::Machinegun;
  std::int32_t Damage = 0;
  float FireRate = 0.1F;
  float ReloadTime = 2.5F;
  std::int32_t Range = 0;
  std::int32_t Accuracy = 0;
  std::int32_t Weight = 0;
  std::int32_t Price = 0;
  // Name of the pick-up template the match spawns for this gun; empty when
  // the gun cannot be picked up.
  std::string PickUpTemplate;
  // The gun's icon; none when the weapon list names no icon. Shared: every
  // image showing it holds the same sprite.
  std::shared_ptr<engine::Sprite> GunIcon;
};

}  // namespace rask
