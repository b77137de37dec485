/*
 * Sets the store's delivery callback first, then replays the signed-in player's unconfirmed
 * purchases.
 */
#include "shop/ShopStoreLink.h"

#include "shop/ke_NimboIAPShopHandler.h"

namespace rask {

void ShopStoreLink::Start() {
  ke_NimboIAPShopHandler::ConnectStore();
  ke_NimboIAPShopHandler::RedeliverUnconfirmed();
}

}  // namespace rask
