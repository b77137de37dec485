#pragma once
// What the shop sells and for how much, read from the game data under
// content/ so that prices never come from the request. Weapons are numbered
// by their index in the weapon list, as the client's catalogue numbers them.
//
// content/Weapons.json is the framework's weapon list; the server reads only
// "name", "price" and "purchasable" (true when absent) of each entry:
//   {"Weapons": [{"name": "P92", "price": 0, "purchasable": false, ...}, ...]}
// content/GlobalCamos.json lists the camouflages that all weapons share,
// numbered by position; the server reads "Name" and "Price" of each:
//   {"GlobalCamos": [{"Name": "Urban", "Price": 300, ...}, ...]}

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

struct CatalogCamo {
  std::string Name;
  std::int32_t Price = 0;  // coins; 0 or less is free to everyone
};

class ShopCatalog {
 public:
  ShopCatalog() = default;
  explicit ShopCatalog(std::vector<CatalogWeapon> list, std::vector<CatalogCamo> camoList = {})
      : weapons(std::move(list)), camos(std::move(camoList)) {}

  // Reads the weapon list. Fails (Io / Corrupt) with the file and the problem.
  static Result<ShopCatalog> Load(const std::filesystem::path& weaponsJson);
  static Result<ShopCatalog> Parse(std::string_view json);

  // The global camouflage list; Corrupt unless every entry has a string
  // "Name" and an integer "Price" within 32 bits.
  static Result<std::vector<CatalogCamo>> ParseCamouflages(std::string_view json);
  static Result<std::vector<CatalogCamo>> LoadCamouflages(const std::filesystem::path& globalCamosJson);
  void SetCamouflages(std::vector<CatalogCamo> list) { camos = std::move(list); }

  // The price of an item that can be bought, or none (unknown kind or
  // number, or not for sale). Weapons and paid camouflages are sold for
  // coins; a free camouflage is everyone's without buying it.
  std::optional<std::int32_t> PriceOf(const ke_ShopPurchase& item) const;
  const std::vector<CatalogWeapon>& Weapons() const { return weapons; }
  const std::vector<CatalogCamo>& Camouflages() const { return camos; }

 private:
  std::vector<CatalogWeapon> weapons;
  std::vector<CatalogCamo> camos;
};

}  // namespace rask::server
