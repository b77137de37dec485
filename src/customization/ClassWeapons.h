#pragma once
// Which weapons a player class may pick: one entry per weapon of the
// framework's weapon list, each with a switch that offers it to the class.
// The class customization screen lists for a loadout slot the entries that
// are switched on and whose weapon type the slot allows, in this order.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/framework/ke_GunInfo.h"

namespace rask::TROV::ClassCustomization {

struct WeaponItemData {
  std::string Name;
  std::int32_t GunID = 0;
  bool isEnabled = true;

  // The current engine's game-data record of GunID; none when the game data
  // is not there or GunID is outside its weapon list.
  const ke_GunInfo* Info() const;

  bool operator==(const WeaponItemData&) const = default;
};

class ClassWeapons {
 public:
  std::vector<WeaponItemData> AllWeapons;

  // Brings AllWeapons in step with the current engine's game-data weapon
  // list; target (the screen that asks) is not read. Nothing changes when
  // there is no game data.
  void UpdateList(const engine::Component* target);
  // The same against the list W: each weapon of W finds the first entry of
  // its exact name (a new one, switched on, is appended when there is none)
  // and gives it its index; entries whose name no weapon of W has are
  // removed. Entries keep their place and their switch.
  void UpdateList(const std::vector<ke_GunInfo>& weapons);
};

}  // namespace rask::TROV::ClassCustomization
