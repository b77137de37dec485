// Fuzz target: content/CoinPacks.json, the coins each store product gives.
#include <string_view>

#include "../protocol/FuzzMain.h"
#include "server/shop/CoinPackCatalog.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto catalog = rask::server::CoinPackCatalog::Parse(text);
  if (!catalog) {
    return 0;
  }
  for (const auto& pack : catalog.Value().Packs()) {
    // A credited pack always adds coins, and each product finds its own pack.
    const auto found = catalog.Value().Find(pack.ProductId);
    if (pack.Coins < 1 || !found || found->Coins != pack.Coins) {
      __builtin_trap();
    }
  }
  return 0;
}
