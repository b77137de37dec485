#pragma once
// The shop's settings asset "ShopData" (content/ShopData.json): the coin
// packs on sale, how they are paid for, the catalogue's categories and its
// listing flags; and the records the shop passes around. Loaded once per
// game process and shared by the shop window, the purchase flow and the
// coin-pack flow.
//
//   {"ShopPayment": 1,
//    "CoinsPacks": [{"Name": "Handful", "ID": "rask.coins.1000", "Amount": 1000,
//                    "Price": 0.99, "priceString": ""}, ...],
//    "categorys": [{"Name": "Weapons", "itemType": 0}, ...],
//    "ShowFreeItems": true, "randomizeItemsInShop": true,
//    "purchaseOverrideLevelLock": true}
//
// Enumerations are stored as their numbers; a missing or mistyped field keeps
// its default.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/common/Result.h"
#include "platform/framework/MulticastEvent.h"
#include "protocol/ShopPurchase.h"

namespace rask {

namespace engine {
class Engine;
}

enum class ShopPaymentTypes : std::int32_t {
  Paypal = 0,
  NimboIAP = 1,
  Steam = 2,
  Other = 3,
};

// One coin pack sold through the app store.
struct ShopVirtualCoins {
  std::string Name;
  std::string ID;  // the app store's product identifier
  std::int32_t Amount = 0;
  float Price = 0.0F;
  std::string priceString;

  // priceString when it is not empty; otherwise Price in general format with
  // the decimal separator of the current engine's device culture.
  std::string PriceString() const;
  // The same with the given separator.
  std::string PriceString(std::string_view decimalSeparator) const;
  void SetPriceString(std::string value) { priceString = std::move(value); }
};

// One catalogue category: its name (shown upper-cased) and the kind it lists.
struct ShopCategoryInfo {
  std::string Name;
  ShopItemType itemType = ShopItemType::Weapon;
};

class ke_ShopData {
 public:
  static constexpr std::string_view AssetName = "ShopData";

  ShopPaymentTypes ShopPayment = ShopPaymentTypes::NimboIAP;
  std::vector<ShopVirtualCoins> CoinsPacks;
  std::vector<ShopCategoryInfo> categorys;
  bool ShowFreeItems = true;
  bool randomizeItemsInShop = true;
  bool purchaseOverrideLevelLock = true;
  // (product identifier, receipt) of a completed store purchase.
  MulticastEvent<std::string, std::string> onPurchaseComplete;
  MulticastEvent<> onPurchaseFailed;

  // The current engine's settings, loaded on first use; none while the asset
  // is missing or malformed (logged), and the next use tries again.
  static ke_ShopData* Instance();
  // The settings of a parsed document (fields as documented above).
  static ke_ShopData FromJson(const nlohmann::json& document);

  // The purchases-list text and its decoding (the one codec of the protocol).
  static std::string CompilePurchases(const std::vector<ke_ShopPurchase>& purchases);
  static Result<std::vector<ke_ShopPurchase>> DecompilePurchases(std::string_view line);

  void FireOnPurchaseComplete(std::string productID, std::string receipt);
  void FirePurchaseFailed();
};

}  // namespace rask
