// Fuzz target: the server's reading of the weapon list for its prices.
#include <string_view>

#include "../protocol/FuzzMain.h"
#include "server/shop/ShopCatalog.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto catalog = rask::server::ShopCatalog::Parse(text);
  if (!catalog) {
    return 0;
  }
  const auto& weapons = catalog.Value().Weapons();
  for (std::size_t i = 0; i < weapons.size(); ++i) {
    const auto price = catalog.Value().PriceOf({rask::ShopItemType::Weapon, static_cast<std::int32_t>(i)});
    // Only what is marked for sale has a price: the listed one, where a
    // price of 0 or less means free (never a credit).
    const std::int32_t listed = weapons[i].Price > 0 ? weapons[i].Price : 0;
    if (price.has_value() != weapons[i].Purchasable || (price && *price != listed)) {
      __builtin_trap();
    }
  }
  const auto past =
      catalog.Value().PriceOf({rask::ShopItemType::Weapon, static_cast<std::int32_t>(weapons.size())});
  const auto negative = catalog.Value().PriceOf({rask::ShopItemType::Weapon, -1});
  if (past || negative) {
    __builtin_trap();
  }
  return 0;
}
