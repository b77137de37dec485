/*
 * Turns the weapon document into gun records, entry by entry, and returns at the first problem, so
 * no partial list gets out. Fields go through the JsonRead readers, whose messages are then
 * prefixed with the weapon's position and name. Type and icon are read into locals first, since
 * both need converting before they go into the record. Unknown keys are ignored.
 */
#include "platform/framework/WeaponList.h"

#include <memory>
#include <string>
#include <utility>

#include "platform/framework/JsonRead.h"

namespace rask {

namespace {
// Icons are pictures without pixels in a headless game: a texture named
// after the icon, of the size the shop and the HUD lay gun icons out at.
constexpr int IconWidth = 256;
constexpr int IconHeight = 128;

// The rectangle covers the whole texture, and the sprite takes its name from the texture, so it
// carries the icon's name too.
std::shared_ptr<engine::Sprite> IconSprite(const std::string& name) {
  auto texture = std::make_shared<engine::Texture>(name, IconWidth, IconHeight);
  return engine::Sprite::Create(std::move(texture), engine::Rect{0.0F, 0.0F, static_cast<float>(IconWidth),
                                                                 static_cast<float>(IconHeight)});
}

// Positions count from 0. Index 3, name "P92" and "has no price" give: Weapons: weapon 3 ("P92"):
// has no price. An empty name leaves out the bracketed part.
Error WeaponError(std::size_t index, const std::string& name, const std::string& what) {
  std::string where = "weapon " + std::to_string(index);
  if (!name.empty()) where += " (\"" + name + "\")";
  return MakeError(ErrorCode::Corrupt, "Weapons: " + where + ": " + what);
}
}  // namespace

Result<std::vector<ke_GunInfo>> ParseWeaponList(const nlohmann::json& document) {
  using namespace framework_detail;
  if (!document.is_object()) return MakeError(ErrorCode::Corrupt, "Weapons: the document is not an object");
  const auto list = document.find("Weapons");
  if (list == document.end() || !list->is_array()) {
    return MakeError(ErrorCode::Corrupt, "Weapons: \"Weapons\" is missing or not a list");
  }

  std::vector<ke_GunInfo> weapons;
  weapons.reserve(list->size());
  for (std::size_t i = 0; i < list->size(); ++i) {
    const nlohmann::json& entry = (*list)[i];
    if (!entry.is_object()) return WeaponError(i, {}, "not an object");

    ke_GunInfo gun;
    std::string error;
    if (!ReadString(entry, "name", gun.Name, error)) return WeaponError(i, {}, error);
    // Catches both an absent name and an empty one, since ReadString accepts an absent field and
    // leaves the name empty.
    if (gun.Name.empty()) return WeaponError(i, {}, "has no name");

    // ReadInt32 would accept a missing price and keep the default, so presence is checked
    // separately.
    if (!entry.contains("price")) return WeaponError(i, gun.Name, "has no price");
    std::string typeName;
    std::string icon;
    bool purchasable = true;  // read so that a mistyped flag is caught here too
    // The chain stops at the first field that fails, so the error describes that one and no later
    // read overwrites it.
    const bool fieldsOk =
        ReadString(entry, "type", typeName, error) && ReadInt32(entry, "damage", gun.Damage, error) &&
        ReadFloat(entry, "fireRate", gun.FireRate, error) &&
        ReadFloat(entry, "reloadTime", gun.ReloadTime, error) &&
        ReadInt32(entry, "range", gun.Range, error) && ReadInt32(entry, "accuracy", gun.Accuracy, error) &&
        ReadInt32(entry, "weight", gun.Weight, error) && ReadInt32(entry, "price", gun.Price, error) &&
        ReadBool(entry, "purchasable", purchasable, error) &&
        ReadString(entry, "pickUp", gun.PickUpTemplate, error) && ReadString(entry, "icon", icon, error);
    if (!fieldsOk) return WeaponError(i, gun.Name, error);
    // An absent or empty type keeps the record's default; other text must be a known type name.
    if (!typeName.empty()) {
      const std::optional<GunType> type = ParseGunType(typeName);
      if (!type) return WeaponError(i, gun.Name, "unknown type \"" + typeName + "\"");
      gun.Type = *type;
    }
    if (!icon.empty()) gun.GunIcon = IconSprite(icon);
    weapons.push_back(std::move(gun));
  }
  return weapons;
}

}  // namespace rask
