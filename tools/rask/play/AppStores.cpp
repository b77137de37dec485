/*
 * Gives each player of an existing plan a local app store, and reads the product ids such a store
 * can sell from the shop's JSON. The wrapped planner plans the player first; the store is then
 * made, and reaches the game when the player's Setup runs with an engine.
 */
#include "tools/rask/play/AppStores.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/sdk/AppStore.h"
#include "platform/sdk/LocalAppStore.h"
#include "protocol/LocalStoreReceipt.h"

namespace rask::play {

Planner WithAppStore(Planner plan, std::string key, std::vector<std::string> products) {
  return [plan = std::move(plan), key = std::move(key), products = std::move(products)](
             int index, std::mt19937_64& random) {
    PlayerPlan player = plan(index, random);
    sdk::LocalAppStore::Settings settings;
    settings.Products = products;
    settings.IssueReceipt = [key](std::int32_t account, const std::string& transaction,
                                  const std::string& product) {
      // A receipt that cannot be issued becomes an empty string.
      auto receipt = protocol::IssueLocalStoreReceipt(account, transaction, product, key);
      return receipt ? std::move(receipt).Value() : std::string();
    };
    // Made outside Setup, so running Setup again installs the same store.
    auto store = std::make_shared<sdk::LocalAppStore>(std::move(settings));
    player.Setup = [store, setup = std::move(player.Setup)](PlayerSession& session,
                                                            engine::Engine& engine) -> Status {
      // The plan's own setup runs first, and its error returns before the store is installed.
      if (setup) RASK_TRY(setup(session, engine));
      sdk::InstallAppStore(engine, store);
      return Ok();
    };
    return player;
  };
}

std::vector<std::string> CoinPackProducts(const std::string& contentFolder) {
  std::ifstream in(std::filesystem::path(contentFolder) / "ShopData.json");
  // With exceptions off, a missing or malformed file gives a discarded value, hence an empty list.
  const auto document = nlohmann::json::parse(in, nullptr, false);
  std::vector<std::string> products;
  if (document.is_discarded() || !document.is_object() || !document.contains("CoinsPacks") ||
      !document["CoinsPacks"].is_array()) {
    return products;
  }
  for (const auto& pack : document["CoinsPacks"]) {
    if (pack.is_object() && pack.contains("ID") && pack["ID"].is_string()) {
      products.push_back(pack["ID"].get<std::string>());
    }
  }
  return products;
}

}  // namespace rask::play
