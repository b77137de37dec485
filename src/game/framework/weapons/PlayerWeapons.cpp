/*
 * Turns the metadata's class number and loadout text into a weapon name. Each missing or
 * unreadable step falls back to a default, so ChosenWeapon yields a name for a null user too.
 */
#include "game/framework/weapons/PlayerWeapons.h"

#include "platform/engine/Log.h"

namespace rask {

const char* PlayerClassName(std::int32_t classKit) {
  // With four classes, 3 gives "recon", while -1 and 4 both give "assault".
  if (classKit < 0 || static_cast<std::size_t>(classKit) >= PlayerClasses.size()) return PlayerClasses[0];
  return PlayerClasses[static_cast<std::size_t>(classKit)];
}

WeaponLoadouts PlayerLoadouts(const LoginUserInfo* user) {
  if (user == nullptr || !user->metaData) return {};
  auto loadouts = WeaponLoadouts::FromText(user->metaData->rawData.WeaponsLoadouts);
  if (!loadouts) {
    engine::LogWarning("The saved loadouts could not be read (" + loadouts.ErrorText() + "); none is used.");
    return {};
  }
  return std::move(loadouts).Value();
}

std::string ChosenWeapon(const LoginUserInfo* user) {
  const std::int32_t classKit = user != nullptr && user->metaData ? user->metaData->rawData.ClassKit : 0;
  return PlayerLoadouts(user).Weapon(PlayerClassName(classKit), PrimarySlot).value_or(DefaultWeapon);
}

}  // namespace rask
