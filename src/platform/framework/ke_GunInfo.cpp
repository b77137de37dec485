/*
 * Converts gun types to names and back through one table, where a name's position is its enum
 * value.
 */
#include "platform/framework/ke_GunInfo.h"

#include <array>

namespace rask {

namespace {
// Keep this in the order of GunType: "Sniper" at index 2 must match Sniper = 2.
constexpr std::array<std::string_view, 8> GunTypeNames = {"Shotgun", "Machinegun", "Sniper", "Pistol",
                                                          "Burst",   "Grenade",    "Knife",  "Launcher"};
}  // namespace

std::string_view GunTypeName(GunType type) {
  // A negative value becomes a huge index here and so also gives "Unknown".
  const auto index = static_cast<std::size_t>(type);
  return index < GunTypeNames.size() ? GunTypeNames[index] : std::string_view("Unknown");
}

std::optional<GunType> ParseGunType(std::string_view name) {
  for (std::size_t i = 0; i < GunTypeNames.size(); ++i) {
    if (GunTypeNames[i] == name) return static_cast<GunType>(i);
  }
  return std::nullopt;
}

}  // namespace rask
