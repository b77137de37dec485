#pragma once
// What the shop sells and for how much, read from the game data under
// content/ so that prices never come from the request. Weapons are numbered
// by their index in the weapon list, as the client's catalogue numbers them.
//
// content/Weapons.json is the framework's weapon list; the server reads only
// "name", "price" and "purchasable" (true when absent) of each entry:
//   {"Weapons": [{"name": "P92", "price": 0, "purchasable": false, ...}, ...]}

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/common/Result.h"
#include "protocol/ShopPurchase.h"

namespace rask::server {

struct CatalogWeapon {
  std::string Name;
  std::int32_t Price = 0;  // coins; 0 or less is free
  bool Purchasable = true;
};

class ShopCatalog {
 public:
  ShopCatalog() = default;
  explicit ShopCatalog(std::vector<CatalogWeapon> list) : weapons(std::move(list)) {}

  // Reads the weapon list. Fails (Io / Corrupt) with the file and the problem.
  static Result<ShopCatalog> Load(const std::filesystem::path& weaponsJson);
  static Result<ShopCatalog> Parse(std::string_view json);

  // The price of an item that can be bought, or none (unknown kind or
  // number, or not for sale). Only weapons are sold for coins.
  std::optional<std::int32_t> PriceOf(const ke_ShopPurchase& item) const;
  const std::vector<CatalogWeapon>& Weapons() const { return weapons; }

 private:
  std::vector<CatalogWeapon> weapons;
};

}  // namespace rask::server
