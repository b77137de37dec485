// Fuzz target: the customizer data and the global camouflage list as the
// game reads them, and the server's reading of the camouflage prices: any
// text parses or is refused, and what parses answers lookups in range only.
#include <nlohmann/json.hpp>
#include <string_view>

#include "../protocol/FuzzMain.h"
#include "customization/ke_CustomizerData.h"
#include "server/shop/ShopCatalog.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto document = nlohmann::json::parse(text, nullptr, false);
  if (!document.is_discarded()) {
    auto parsed = rask::ke_CustomizerData::Parse(document, document);
    if (parsed) {
      rask::ke_CustomizerData& customizer = parsed.Value();
      if (customizer.Weapons.size() != customizer.Models.size()) __builtin_trap();
      for (const rask::CustomizerInfo& weapon : customizer.Weapons) {
        for (const rask::CamoInfo& camo : weapon.Camos) {
          if (customizer.GetGlobalCamo(camo.GlobalID) != nullptr &&
              (camo.GlobalID < 0 ||
               static_cast<std::size_t>(camo.GlobalID) >= customizer.GlobalCamos.size())) {
            __builtin_trap();
          }
        }
      }
      for (rask::GlobalCamo& camo : customizer.GlobalCamos) {
        if (camo.spritePreview() != camo.spritePreview()) __builtin_trap();
      }
    }
  }
  const auto camos = rask::server::ShopCatalog::ParseCamouflages(text);
  if (camos) {
    const rask::server::ShopCatalog shop({}, camos.Value());
    for (std::size_t i = 0; i < camos.Value().size(); ++i) {
      const auto price = shop.PriceOf({rask::ShopItemType::WeaponCamo, static_cast<std::int32_t>(i)});
      // Free camouflages are never sold; paid ones at their listed price.
      if (price.has_value() != (camos.Value()[i].Price > 0) || (price && *price != camos.Value()[i].Price)) {
        __builtin_trap();
      }
    }
  }
  return 0;
}
