#pragma once
// Turns a completed app-store purchase of a coin pack into coins: the data
// store has the server record it (the server credits each store purchase
// once), and the player is told. With an app store connected, the store's
// purchase is confirmed only once the server has recorded it; every
// purchase the store still holds unconfirmed is handed over again at the
// next start, after sign-in, so a pack paid for is never lost to a failed
// request.

#include <string>

namespace rask {

class ke_NimboIAPShopHandler {
 public:
  // Finds the pack whose ID equals productID exactly; none: the error "Can't
  // find product purchase '<id>'" and nothing is sent. Otherwise sends the
  // purchase; on success refreshes the lobby's coin label, shows "PURCHASE
  // COMPLETE" and the amount in the shop's notification panel (hidden 3 s
  // later) and confirms the store purchase; on failure logs "Couldn't save
  // purchase in DataBase!". LoadingUI is hidden last in both cases.
  static void OnPurchaseResult(const std::string& productID, const std::string& receip);

  // Points the engine's app store (when there is one) at OnPurchaseResult.
  static void ConnectStore();
  // Hands every unconfirmed purchase of the signed-in player to
  // OnPurchaseResult, once per account and game process; nothing for a guest or nobody.
  static void RedeliverUnconfirmed();
};

}  // namespace rask
