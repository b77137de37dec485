#pragma once
// The player's classes and the weapon the player takes into a match: the
// primary weapon of the class the metadata names (ClassKit), else the
// default weapon.

#include <array>
#include <cstdint>
#include <string>

#include "backend/LoginUserInfo.h"
#include "customization/WeaponLoadouts.h"

namespace rask {

inline constexpr std::array<const char*, 4> PlayerClasses = {"assault", "engineer", "support", "recon"};
inline constexpr const char* PrimarySlot = "Primary";
inline constexpr const char* DefaultWeapon = "HK-416";
// The scoped weapon every player carries beside the chosen one.
inline constexpr const char* ScopedWeapon = "AWP";

// The class name of ClassKit; the first class for a number outside the list.
const char* PlayerClassName(std::int32_t classKit);
// The loadouts of the user's metadata; none chosen when the user, the
// metadata or its loadout text is missing or unreadable (the last one warned).
WeaponLoadouts PlayerLoadouts(const LoginUserInfo* user);
std::string ChosenWeapon(const LoginUserInfo* user);

}  // namespace rask
