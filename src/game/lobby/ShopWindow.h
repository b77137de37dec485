#pragma once
// The lobby's shop window, assembled in code: the catalogue list with its
// category selector and inventory control, the preview panel, the buy
// window, the missing-coins window, the coin-pack offer, the busy indicator,
// the purchase confirmation and the notification panel. The lobby's Shop
// button opens it. Paths are what a player presses or reads.

#include "platform/engine/Engine.h"

namespace rask {

struct ShopWindowPaths {
  static constexpr const char* Shop = "LobbyCanvas/Shop";
  static constexpr const char* Window = "LobbyCanvas/Shop/Window";
  static constexpr const char* CloseButton = "LobbyCanvas/Shop/Window/CloseButton";
  static constexpr const char* Category = "LobbyCanvas/Shop/Window/Category";
  static constexpr const char* InventoryButton = "LobbyCanvas/Shop/Window/InventoryButton";
  static constexpr const char* CoinsButton = "LobbyCanvas/Shop/Window/CoinsButton";
  // Rows are named "Item0", "Item1", ... in listing order below the list.
  static constexpr const char* List = "LobbyCanvas/Shop/Window/List";
  static constexpr const char* Info = "LobbyCanvas/Shop/Window/Info";
  static constexpr const char* PreviewName = "LobbyCanvas/Shop/Window/Info/Name";
  static constexpr const char* PreviewClass = "LobbyCanvas/Shop/Window/Info/Class";
  static constexpr const char* PreviewPrice = "LobbyCanvas/Shop/Window/Info/Price";
  static constexpr const char* PreviewBuyButton = "LobbyCanvas/Shop/Window/Info/BuyButton";
  static constexpr const char* BuyWindow = "LobbyCanvas/Shop/BuyWindow";
  static constexpr const char* BuyName = "LobbyCanvas/Shop/BuyWindow/Name";
  static constexpr const char* BuyPrice = "LobbyCanvas/Shop/BuyWindow/Price";
  static constexpr const char* BuyConfirm = "LobbyCanvas/Shop/BuyWindow/ConfirmButton";
  static constexpr const char* BuyClose = "LobbyCanvas/Shop/BuyWindow/CloseButton";
  static constexpr const char* NoCoins = "LobbyCanvas/Shop/NoCoins";
  static constexpr const char* NoCoinsMessage = "LobbyCanvas/Shop/NoCoins/Message";
  static constexpr const char* NoCoinsBuyCoins = "LobbyCanvas/Shop/NoCoins/BuyCoinsButton";
  static constexpr const char* NoCoinsClose = "LobbyCanvas/Shop/NoCoins/CloseButton";
  // Packs "Pack0".."Pack3" below it, each with its button.
  static constexpr const char* BuyCoins = "LobbyCanvas/Shop/BuyCoins";
  static constexpr const char* BuyCoinsClose = "LobbyCanvas/Shop/BuyCoins/CloseButton";
  static constexpr const char* Loading = "LobbyCanvas/Shop/Loading";
  static constexpr const char* Purchased = "LobbyCanvas/Shop/Purchased";
  static constexpr const char* PurchasedOk = "LobbyCanvas/Shop/Purchased/OkButton";
  static constexpr const char* Notification = "LobbyCanvas/Shop/Notification/Panel";
  static constexpr const char* NotificationText = "LobbyCanvas/Shop/Notification/Panel/Text";
};

// The row of listing position index below the list, e.g. ".../List/Item2".
std::string ShopRowPath(int index);

// Builds the shop window (hidden) under the lobby's canvas.
void BuildShopWindow(engine::Engine& engine, engine::GameObject& canvas);
// Shows the shop window (its start-up builds the catalogue the first time).
void OpenShop(engine::Engine& engine);

}  // namespace rask
