#include "server/shop/ShopCatalog.h"

#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

namespace rask::server {

Result<ShopCatalog> ShopCatalog::Load(const std::filesystem::path& weaponsJson) {
  std::ifstream in(weaponsJson, std::ios::binary);
  if (!in) {
    return MakeError(ErrorCode::Io, "cannot read " + weaponsJson.string());
  }
  std::ostringstream text;
  text << in.rdbuf();
  auto parsed = Parse(text.str());
  if (!parsed) {
    return MakeError(parsed.Err().Code, weaponsJson.string() + ": " + parsed.ErrorText());
  }
  return parsed;
}

Result<ShopCatalog> ShopCatalog::Parse(std::string_view json) {
  const auto doc = nlohmann::json::parse(json, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("Weapons") || !doc["Weapons"].is_array()) {
    return MakeError(ErrorCode::Corrupt, "expected an object with a \"Weapons\" array");
  }
  std::vector<CatalogWeapon> weapons;
  for (const auto& entry : doc["Weapons"]) {
    if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string() ||
        !entry.contains("price") || !entry["price"].is_number_integer()) {
      return MakeError(ErrorCode::Corrupt, "weapon " + std::to_string(weapons.size()) +
                                               " needs a string \"name\" and an integer \"price\"");
    }
    const auto price = entry["price"].get<std::int64_t>();
    if (price > std::numeric_limits<std::int32_t>::max() ||
        price < std::numeric_limits<std::int32_t>::min()) {
      return MakeError(ErrorCode::Corrupt,
                       "weapon " + std::to_string(weapons.size()) + " has a price out of range");
    }
    CatalogWeapon weapon;
    weapon.Name = entry["name"].get<std::string>();
    weapon.Price = static_cast<std::int32_t>(price);
    if (entry.contains("purchasable")) {
      if (!entry["purchasable"].is_boolean()) {
        return MakeError(ErrorCode::Corrupt, "weapon " + std::to_string(weapons.size()) +
                                                 ": \"purchasable\" must be true or false");
      }
      weapon.Purchasable = entry["purchasable"].get<bool>();
    }
    weapons.push_back(std::move(weapon));
  }
  return ShopCatalog(std::move(weapons));
}

std::optional<std::int32_t> ShopCatalog::PriceOf(const ke_ShopPurchase& item) const {
  if (item.TypeID != static_cast<std::int32_t>(ShopItemType::Weapon) || item.ID < 0 ||
      static_cast<std::size_t>(item.ID) >= weapons.size()) {
    return std::nullopt;
  }
  const CatalogWeapon& weapon = weapons[static_cast<std::size_t>(item.ID)];
  if (!weapon.Purchasable) {
    return std::nullopt;
  }
  return weapon.Price > 0 ? weapon.Price : 0;
}

}  // namespace rask::server
