#pragma once
// The framework's gun manager on the local player: the guns the player
// carries (each by its gun identifier, its index in the game data's weapon
// list) and the one in hand. Switching wraps around the ends of the list.

#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"

namespace rask {

struct ke_EquippedGun {
  std::int32_t GunID = 0;
};

class ke_GunManager : public engine::Component {
 public:
  std::vector<ke_EquippedGun> PlayerEquip;

  // The gun in hand; none while the list is empty.
  const ke_EquippedGun* CurrentGun() const;
  int CurrentIndex() const { return current; }
  // Takes the gun at index in hand; false (nothing changes) out of range.
  bool ChangeTo(int index);
  // The next gun (after the last: the first) or the previous one (before
  // the first: the last); each returns the index now in hand, -1 for an
  // empty list.
  int SwitchNext();
  int SwitchPrevious();

 private:
  int current = 0;
};

}  // namespace rask
