// Fuzz target: content/Weapons.json as the game reads it, checked against
// the server's shop reading of the same text: when both accept a list they
// must agree on every weapon's number, name and price, or the shop would
// show one price and charge another.
#include <nlohmann/json.hpp>
#include <string_view>

#include "../protocol/FuzzMain.h"
#include "platform/framework/WeaponList.h"
#include "platform/framework/ke_GameData.h"
#include "server/shop/ShopCatalog.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto shop = rask::server::ShopCatalog::Parse(text);
  const auto document = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (document.is_discarded()) {
    return 0;
  }
  const auto weapons = rask::ParseWeaponList(document);
  if (weapons && shop) {
    const auto& sold = shop.Value().Weapons();
    if (sold.size() != weapons.Value().size()) {
      __builtin_trap();
    }
    for (std::size_t i = 0; i < sold.size(); ++i) {
      if (sold[i].Name != weapons.Value()[i].Name || sold[i].Price != weapons.Value()[i].Price) {
        __builtin_trap();
      }
    }
  }
  rask::ke_GameData game;
  const rask::Status applied = game.Apply(nlohmann::json::object(), document);
  // The list is taken whole or not at all.
  if (applied.IsOk() != weapons.IsOk() ||
      game.AllWeapons.size() != (weapons ? weapons.Value().size() : std::size_t{0})) {
    __builtin_trap();
  }
  return 0;
}
