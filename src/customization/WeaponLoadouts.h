#pragma once
// The player's class loadouts as the metadata keeps them (its
// "WeaponsLoadouts" text): for each class, the weapon chosen for each slot,
// by weapon name, and which class the player plays ("ClassKit").
//
//   {"assault":{"Primary":"HK-416","Secondary":"P92"},"recon":{...}}
//
// Names, not list positions, so that a weapon list that grows or moves keeps
// every loadout pointing at the same weapons.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/common/Result.h"

namespace rask {

class WeaponLoadouts {
 public:
  // class name → slot name → weapon name.
  std::map<std::string, std::map<std::string, std::string>, std::less<>> Classes;

  // The weapon of a class's slot; none when not chosen.
  std::optional<std::string> Weapon(std::string_view className, std::string_view slot) const;
  void SetWeapon(const std::string& className, const std::string& slot, const std::string& weapon);

  // Compact JSON, classes and slots in name order; "" when nothing is chosen.
  std::string ToText() const;
  // "" is no loadout. Invalid for text that is not an object of objects of
  // strings.
  static Result<WeaponLoadouts> FromText(std::string_view text);

  bool operator==(const WeaponLoadouts&) const = default;
};

}  // namespace rask
