/*
 * Takes store purchases from delivery to credited coins. Both a live delivery and a replay of
 * unconfirmed ones end in OnPurchaseResult, which matches the product to a pack, sends the
 * purchase to the data store and finishes in the reply callback. The store purchase is confirmed
 * only in the success branch of that callback, so any earlier exit leaves it unconfirmed.
 */
#include "shop/ke_NimboIAPShopHandler.h"

#include <set>

#include "datastore/ke_DataBase.h"
#include "platform/engine/Engine.h"
#include "platform/framework/lobby/ke_Lobby.h"
#include "platform/sdk/AppStore.h"
#include "shop/ke_ShopData.h"
#include "shop/ke_ShopManager.h"

namespace rask {

namespace {

// The accounts whose unconfirmed purchases this game process handed over.
struct RedeliveryStatics {
  // Keyed by account, so a second player who signs in during the same run still gets their own
  // replay.
  std::set<std::int32_t> Accounts;
};

constexpr float NotificationSeconds = 3.0F;

// Looks the window up at the time of the call, because the shop may have closed while the request
// was running.
void HideLoading() {
  if (ke_ShopManager* shop = ke_ShopManager::Instance()) {
    if (engine::GameObject* loading = shop->LoadingUI.Get()) loading->SetActive(false);
  }
}

}  // namespace

void ke_NimboIAPShopHandler::OnPurchaseResult(const std::string& productID, const std::string& receip) {
  engine::Engine& engine = engine::Engine::Current();
  const ke_ShopData* data = ke_ShopData::Instance();
  const ShopVirtualCoins* pack = nullptr;
  if (data != nullptr) {
    for (const ShopVirtualCoins& candidate : data->CoinsPacks) {
      if (candidate.ID == productID) {
        pack = &candidate;
        break;
      }
    }
  }
  if (pack == nullptr) {
    engine.GetLog().Error("Can't find product purchase '" + productID + "'");
    return;
  }
  ke_DataBase* store = ke_DataBase::Instance();
  if (store == nullptr) {
    engine.GetLog().Error("Couldn't save purchase in DataBase!");
    HideLoading();
    return;
  }
  // The amount is copied out of the pack so that the reply callback holds plain values and no
  // pointer into CoinsPacks.
  const std::int32_t amount = pack->Amount;
  TROV::Veyn::CoinPurchaseData purchase;
  purchase.productID = productID;
  purchase.coins = amount;
  purchase.receipt = receip;
  store->SetCoinPurchase(std::move(purchase), [amount, receip](bool success) {
    engine::Engine& current = engine::Engine::Current();
    if (success) {
      if (ke_Lobby* lobby = ke_Lobby::Instance()) lobby->UpdateCoinsText();
      ke_ShopManager* shop = ke_ShopManager::Instance();
      // The panel is optional: without a shop window or a notification the message is skipped, but
      // the purchase is still confirmed below.
      if (ke_ShopNotification* panel = shop != nullptr ? shop->notification.Get() : nullptr) {
        panel->Show("<b><size=20>PURCHASE COMPLETE</size></b>\n" + std::to_string(amount) +
                    " COINS HAS BEEN ADDED TO YOUR ACCOUNT.");
        panel->HideAfter(NotificationSeconds);
      }
      // Only now may the store forget the purchase: until the server has
      // recorded it, the store hands it over again at the next start.
      if (sdk::AppStore* appStore = sdk::AppStoreOf(current)) appStore->ConfirmPurchase(receip);
    } else {
      current.GetLog().Error("Couldn't save purchase in DataBase!");
    }
    HideLoading();
  });
}

void ke_NimboIAPShopHandler::ConnectStore() {
  engine::Engine& engine = engine::Engine::Current();
  if (sdk::AppStore* appStore = sdk::AppStoreOf(engine)) {
    // The callback captures nothing, so it depends on no window or component staying alive.
    appStore->SetOnPurchaseDelivered(
        [](const sdk::StorePurchase& purchase) { OnPurchaseResult(purchase.ProductId, purchase.Receipt); });
  }
}

void ke_NimboIAPShopHandler::RedeliverUnconfirmed() {
  engine::Engine& engine = engine::Engine::Current();
  sdk::AppStore* appStore = sdk::AppStoreOf(engine);
  const ke_DataBase* store = ke_DataBase::Instance();
  // The null checks come first because the later conditions read through store, and LocalUser's ID
  // is needed below.
  if (appStore == nullptr || store == nullptr || !store->isLogged() || store->isGuest() ||
      store->LocalUser == nullptr) {
    return;
  }
  auto& statics = engine.Statics<RedeliveryStatics>();
  // insert reports false for an account already in the set, which ends a repeated call here. The
  // account is marked before anything is delivered, so a purchase whose request fails is not
  // replayed by this method again in the same process.
  if (!statics.Accounts.insert(store->LocalUser->ID).second) return;
  // Sets the callback here too, so the replay does not rely on the caller having connected the
  // store.
  ConnectStore();
  for (const sdk::StorePurchase& purchase : appStore->UnconfirmedPurchases(store->LocalUser->ID)) {
    engine.GetLog().Info("Delivering an unconfirmed store purchase of " + purchase.ProductId + " again");
    OnPurchaseResult(purchase.ProductId, purchase.Receipt);
  }
}

}  // namespace rask
