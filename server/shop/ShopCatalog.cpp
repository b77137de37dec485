/*
 * Reads weapon and camouflage lists from JSON and answers what an item costs. ParseFile does the
 * file reading for both lists and passes the text to Parse or ParseCamouflages. The two are loaded
 * separately: a catalogue from Load has no camouflages until SetCamouflages is called, and PriceOf
 * returns none for them until then. Items are numbered by position, so the parsers fail on a bad
 * entry instead of skipping it, which would shift the numbers after it.
 */
#include "server/shop/ShopCatalog.h"

#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

namespace rask::server {

namespace {

// The parser gets a view of a temporary string that lives only for the call, so its result must
// own its text and keep no views.
template <class Parsed, class Parser>
Result<Parsed> ParseFile(const std::filesystem::path& file, Parser parse) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    return MakeError(ErrorCode::Io, "cannot read " + file.string());
  }
  std::ostringstream text;
  text << in.rdbuf();
  Result<Parsed> parsed = parse(text.str());
  if (!parsed) {
    return MakeError(parsed.Err().Code, file.string() + ": " + parsed.ErrorText());
  }
  return parsed;
}

}  // namespace

Result<ShopCatalog> ShopCatalog::Load(const std::filesystem::path& weaponsJson) {
  return ParseFile<ShopCatalog>(weaponsJson, [](std::string_view text) { return Parse(text); });
}

Result<std::vector<CatalogCamo>> ShopCatalog::LoadCamouflages(const std::filesystem::path& globalCamosJson) {
  return ParseFile<std::vector<CatalogCamo>>(globalCamosJson,
                                             [](std::string_view text) { return ParseCamouflages(text); });
}

Result<std::vector<CatalogCamo>> ShopCatalog::ParseCamouflages(std::string_view json) {
  const auto doc = nlohmann::json::parse(json, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("GlobalCamos") ||
      !doc["GlobalCamos"].is_array()) {
    return MakeError(ErrorCode::Corrupt, "expected an object with a \"GlobalCamos\" array");
  }
  std::vector<CatalogCamo> camos;
  for (const auto& entry : doc["GlobalCamos"]) {
    const std::string which = "camouflage " + std::to_string(camos.size());
    if (!entry.is_object() || !entry.contains("Name") || !entry["Name"].is_string() ||
        !entry.contains("Price") || !entry["Price"].is_number_integer()) {
      return MakeError(ErrorCode::Corrupt, which + " needs a string \"Name\" and an integer \"Price\"");
    }
    const auto price = entry["Price"].get<std::int64_t>();
    // The price was read as 64 bits so that 2147483648 is caught here instead of being changed by
    // the cast. Zero and negative prices pass; PriceOf decides what they mean.
    if (price > std::numeric_limits<std::int32_t>::max() ||
        price < std::numeric_limits<std::int32_t>::min()) {
      return MakeError(ErrorCode::Corrupt, which + " has a price out of range");
    }
    camos.push_back(CatalogCamo{entry["Name"].get<std::string>(), static_cast<std::int32_t>(price)});
  }
  return camos;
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
    // When absent, the default of true stays; a present value of another type, null included, is
    // an error rather than false.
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

// None means the item cannot be bought, while 0 means it can be had for nothing, so callers must
// keep the two apart.
std::optional<std::int32_t> ShopCatalog::PriceOf(const ke_ShopPurchase& item) const {
  if (item.TypeID == static_cast<std::int32_t>(ShopItemType::WeaponCamo)) {
    if (item.ID < 0 || static_cast<std::size_t>(item.ID) >= camos.size()) return std::nullopt;
    const std::int32_t price = camos[static_cast<std::size_t>(item.ID)].Price;
    // A free camouflage is not sold: with prices 0 and 300, ID 0 gives none, ID 1 gives 300 and ID
    // 2 is past the end.
    if (price <= 0) return std::nullopt;
    return price;
  }
  if (item.TypeID != static_cast<std::int32_t>(ShopItemType::Weapon) || item.ID < 0 ||
      static_cast<std::size_t>(item.ID) >= weapons.size()) {
    return std::nullopt;
  }
  const CatalogWeapon& weapon = weapons[static_cast<std::size_t>(item.ID)];
  if (!weapon.Purchasable) {
    return std::nullopt;
  }
  // Unlike a camouflage, a purchasable weapon priced at 0 or below still gets a price: -5 comes
  // out as 0, so a negative amount never reaches the caller.
  return weapon.Price > 0 ? weapon.Price : 0;
}

}  // namespace rask::server
