/*
 * Loads the shop settings once per engine and turns their JSON into packs, categories and flags,
 * filling gaps with defaults. It also formats pack prices, passes the purchases-list text through
 * to the protocol's codec and raises the two purchase events. Callers of Instance share one
 * object, so listeners must be added to and removed from that same instance.
 */
#include "shop/ke_ShopData.h"

#include <charconv>
#include <memory>

#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "protocol/PurchasesList.h"

namespace rask {

namespace {

struct ShopDataStatics {
  std::unique_ptr<ke_ShopData> instance;
};

// The fallback travels through JsonField as its number, because the document stores the kind as a
// number too.
ShopItemType ItemTypeOf(const nlohmann::json& entry, ShopItemType fallback) {
  const auto raw = engine::JsonField<std::int32_t>(entry, "itemType", static_cast<std::int32_t>(fallback));
  return static_cast<ShopItemType>(raw);
}

}  // namespace

std::string ShopVirtualCoins::PriceString() const {
  const engine::Engine* engine = engine::Engine::CurrentOrNull();
  // Without a current engine there is no device culture to ask, so a plain point is used.
  return PriceString(engine != nullptr ? std::string_view(engine->GetDevice().DecimalSeparator) : ".");
}

std::string ShopVirtualCoins::PriceString(std::string_view decimalSeparator) const {
  // A text set for the pack wins and is returned unchanged, so the separator has no effect on it.
  if (!priceString.empty()) return priceString;
  // The shortest text that reads back as the same float: 5 gives "5", 0.99
  // gives "0.99".
  char buffer[32];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, Price);
  // If the conversion failed, the end pointer equals the start and the text is empty rather than
  // unset buffer bytes.
  std::string text(buffer, written.ec == std::errc() ? written.ptr : buffer);
  const auto point = text.find('.');
  // With a comma as separator 0.99 becomes "0,99"; a price of 5 has no point and stays "5".
  if (point != std::string::npos) text.replace(point, 1, decimalSeparator);
  return text;
}

ke_ShopData* ke_ShopData::Instance() {
  engine::Engine* engine = engine::Engine::CurrentOrNull();
  if (engine == nullptr) return nullptr;
  auto& statics = engine->Statics<ShopDataStatics>();
  if (!statics.instance) {
    auto document = engine->GetResources().LoadJson(AssetName);
    if (!document) {
      engine->GetLog().Error("Shop settings \"ShopData\" could not be loaded: " + document.ErrorText());
      // The slot stays empty after a failure, so each later call loads, and on failure logs,
      // again.
      return nullptr;
    }
    statics.instance = std::make_unique<ke_ShopData>(FromJson(document.Value()));
  }
  return statics.instance.get();
}

ke_ShopData ke_ShopData::FromJson(const nlohmann::json& document) {
  ke_ShopData data;
  // The default is read from the freshly made data, so the header's initializers remain the one
  // place where defaults are set.
  data.ShopPayment = static_cast<ShopPaymentTypes>(
      engine::JsonField<std::int32_t>(document, "ShopPayment", static_cast<std::int32_t>(data.ShopPayment)));
  // The order of these checks matters: on a const document, operator[] must not be used with a key
  // that is absent, so contains has to come first. A missing or non-array CoinsPacks leaves the
  // list empty.
  if (document.is_object() && document.contains("CoinsPacks") && document["CoinsPacks"].is_array()) {
    for (const auto& entry : document["CoinsPacks"]) {
      ShopVirtualCoins pack;
      pack.Name = engine::JsonField(entry, "Name", "");
      pack.ID = engine::JsonField(entry, "ID", "");
      pack.Amount = engine::JsonField<std::int32_t>(entry, "Amount", 0);
      pack.Price = engine::JsonField<float>(entry, "Price", 0.0F);
      pack.priceString = engine::JsonField(entry, "priceString", "");
      // Packs keep the document's order, and BuyCoinPack addresses them by that index.
      data.CoinsPacks.push_back(std::move(pack));
    }
  }
  if (document.is_object() && document.contains("categorys") && document["categorys"].is_array()) {
    for (const auto& entry : document["categorys"]) {
      // Order matters here as well: ChangeCategory(n) picks categorys[n - 1]. An entry without
      // itemType lists weapons.
      data.categorys.push_back(
          {engine::JsonField(entry, "Name", ""), ItemTypeOf(entry, ShopItemType::Weapon)});
    }
  }
  data.ShowFreeItems = engine::JsonField<bool>(document, "ShowFreeItems", data.ShowFreeItems);
  data.randomizeItemsInShop =
      engine::JsonField<bool>(document, "randomizeItemsInShop", data.randomizeItemsInShop);
  data.purchaseOverrideLevelLock =
      engine::JsonField<bool>(document, "purchaseOverrideLevelLock", data.purchaseOverrideLevelLock);
  return data;
}

std::string ke_ShopData::CompilePurchases(const std::vector<ke_ShopPurchase>& purchases) {
  return protocol::CompilePurchases(purchases);
}

Result<std::vector<ke_ShopPurchase>> ke_ShopData::DecompilePurchases(std::string_view line) {
  return protocol::DecompilePurchases(line);
}

void ke_ShopData::FireOnPurchaseComplete(std::string productID, std::string receipt) {
  onPurchaseComplete.Invoke(std::move(productID), std::move(receipt));
}

// ke_ShopManager listens to this event between its OnEnable and OnDisable.
void ke_ShopData::FirePurchaseFailed() { onPurchaseFailed.Invoke(); }

}  // namespace rask
