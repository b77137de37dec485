/*
 * Tracks the gun in hand as an index into PlayerEquip, which CurrentGun checks against the list's
 * present size on every call.
 */
#include "platform/framework/match/ke_GunManager.h"

namespace rask {

const ke_EquippedGun* ke_GunManager::CurrentGun() const {
  if (current < 0 || current >= static_cast<int>(PlayerEquip.size())) return nullptr;
  return &PlayerEquip[static_cast<std::size_t>(current)];
}

bool ke_GunManager::ChangeTo(int index) {
  if (index < 0 || index >= static_cast<int>(PlayerEquip.size())) return false;
  current = index;
  return true;
}

int ke_GunManager::SwitchNext() {
  const int count = static_cast<int>(PlayerEquip.size());
  if (count == 0) return -1;
  current = (current + 1) % count;
  return current;
}

int ke_GunManager::SwitchPrevious() {
  const int count = static_cast<int>(PlayerEquip.size());
  if (count == 0) return -1;
  // Adding count keeps the left side of % from going negative: with 3 guns and index 0, (0 - 1 +
  // 3) % 3 gives 2.
  current = (current - 1 + count) % count;
  return current;
}

}  // namespace rask
