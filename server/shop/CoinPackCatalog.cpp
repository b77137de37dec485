/*
 * Reads the coin packs from JSON and looks them up by product id. Load reads the file and hands
 * its text to Parse, adding the path to the error text; Parse accepts the whole list or fails on
 * the first bad entry, so Find never works on a partly read list.
 */
#include "server/shop/CoinPackCatalog.h"

#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

namespace rask::server {

Result<CoinPackCatalog> CoinPackCatalog::Load(const std::filesystem::path& coinPacksJson) {
  std::ifstream in(coinPacksJson, std::ios::binary);
  if (!in) {
    return MakeError(ErrorCode::Io, "cannot read " + coinPacksJson.string());
  }
  std::ostringstream text;
  text << in.rdbuf();
  auto parsed = Parse(text.str());
  if (!parsed) {
    return MakeError(parsed.Err().Code, coinPacksJson.string() + ": " + parsed.ErrorText());
  }
  return parsed;
}

Result<CoinPackCatalog> CoinPackCatalog::Parse(std::string_view json) {
  // No callback and no exceptions: broken JSON comes back as a discarded value.
  const auto doc = nlohmann::json::parse(json, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("packs") || !doc["packs"].is_array()) {
    return MakeError(ErrorCode::Corrupt, "expected an object with a \"packs\" array");
  }
  std::vector<CoinPack> packs;
  for (const auto& entry : doc["packs"]) {
    // Each earlier entry was added, so the size is this entry's index, counted from 0.
    const std::string where = "pack " + std::to_string(packs.size());
    if (!entry.is_object() || !entry.contains("productID") || !entry["productID"].is_string() ||
        !entry.contains("coins") || !entry["coins"].is_number_integer()) {
      return MakeError(ErrorCode::Corrupt, where + " needs a string \"productID\" and an integer \"coins\"");
    }
    // Read as 64 bits so that 2147483648 is refused by the range check rather than changed by the
    // cast below.
    const auto coins = entry["coins"].get<std::int64_t>();
    if (coins < 1 || coins > std::numeric_limits<std::int32_t>::max()) {
      return MakeError(ErrorCode::Corrupt, where + ": \"coins\" must be from 1 to 2147483647");
    }
    CoinPack pack{entry["productID"].get<std::string>(), static_cast<std::int32_t>(coins)};
    for (const auto& earlier : packs) {
      if (earlier.ProductId == pack.ProductId) {
        return MakeError(ErrorCode::Corrupt, where + ": product id " + pack.ProductId + " appears twice");
      }
    }
    packs.push_back(std::move(pack));
  }
  return CoinPackCatalog(std::move(packs));
}

std::optional<CoinPack> CoinPackCatalog::Find(std::string_view productId) const {
  for (const auto& pack : packs) {
    if (pack.ProductId == productId) {
      return pack;
    }
  }
  return std::nullopt;
}

}  // namespace rask::server
