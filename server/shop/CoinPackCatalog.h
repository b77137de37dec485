#pragma once
// The coin packs sold through the app store and the coins each gives; the
// server credits these amounts, never the amount a client names.
//
// content/CoinPacks.json:
//   {"packs": [{"productID": "rask.coins.1000", "coins": 1000}, ...]}

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/common/Result.h"

namespace rask::server {

struct CoinPack {
  std::string ProductId;
  std::int32_t Coins = 0;
};

class CoinPackCatalog {
 public:
  CoinPackCatalog() = default;
  explicit CoinPackCatalog(std::vector<CoinPack> list) : packs(std::move(list)) {}

  static Result<CoinPackCatalog> Load(const std::filesystem::path& coinPacksJson);
  // Fails (Corrupt) unless every pack has a string "productID" and a
  // "coins" from 1 to 2^31-1, and product ids are unique.
  static Result<CoinPackCatalog> Parse(std::string_view json);

  // The pack with exactly this product id (letter case matters), or none.
  std::optional<CoinPack> Find(std::string_view productId) const;
  const std::vector<CoinPack>& Packs() const { return packs; }

 private:
  std::vector<CoinPack> packs;
};

}  // namespace rask::server
