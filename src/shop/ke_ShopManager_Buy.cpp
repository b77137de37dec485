// Buying with coins (the confirm button and the purchase request) and the
// coin-pack offer.

#include <cstdlib>
#include <utility>

#include "datastore/ke_DataBase.h"
#include "platform/engine/Engine.h"
#include "platform/sdk/AppStore.h"
#include "shop/ShopPurchaseSteps.h"
#include "shop/ke_NimboIAPShopHandler.h"
#include "shop/ke_ShopManager.h"

namespace rask {

namespace {

// Buys shop items with the player's coins and starts the sale of coin packs through an app store.
// BuyCurrent checks the item held in previewData and either hands it to ProcessBuy or shows how
// many coins are lacking. ProcessBuy sets bussy and sends the request, and its reply reaches
// FinishPurchase, which clears bussy again. BuyCoinPack is a separate path that starts from an
// index into the shop data and needs a signed-in player who is not a guest.
void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (auto* target = object.Get()) target->SetActive(shown);
}

}  // namespace

void ke_ShopManager::BuyCurrent() {
  if (!previewData || bussy) return;
  ke_DataBase* store = ke_DataBase::Instance();
  engine::Engine& engine = GetEngine();
  if (store == nullptr) {
    engine.GetLog().Info("You have to log in with an account in order to make a purchase.");
    return;
  }
  if (store->LocalUser == nullptr) return;
  if (IsOwned(*previewData)) {
    engine.GetLog().Warning("Shop: " + previewData->Name + " is owned already; nothing to buy");
    return;
  }
  const std::int64_t coins = store->LocalUser->Coins;
  // Exactly enough coins is enough: 500 coins buy an item priced 500.
  if (coins >= previewData->Price) {
    ProcessBuy();
  } else {
    SetShown(NoCoinsWindow, true);
    // The shortfall, worked out in 64 bits before it is narrowed: price 500 with 320 coins gives
    // 180.
    coinremaing() =
        static_cast<std::int32_t>(std::llabs(static_cast<std::int64_t>(previewData->Price) - coins));
  }
}

engine::TaskHandle ke_ShopManager::ProcessBuy() {
  if (!previewData) return {};
  // Set before sending, because a reply handled at once runs FinishPurchase inside the call below,
  // and setting it afterwards would undo that reset.
  bussy = true;
  SetShown(LoadingUI, true);
  // The callback holds a Ref instead of the bare pointer, so a reply that finds the shop gone is
  // dropped.
  engine::TaskHandle running = SendShopPurchase(*previewData, CurrentPrice,
                                                [window = engine::Ref<ke_ShopManager>(*this)](bool bought) {
                                                  if (ke_ShopManager* shop = window.Get())
                                                    shop->FinishPurchase(bought);
                                                });
  // Nothing sent (logged), or a reply handled at once: the window must not
  // stay busy for good.
  if (!running.IsRunning()) {
    SetShown(LoadingUI, false);
    bussy = false;
  }
  return running;
}

// Ends a purchase for both outcomes; a refused one only takes down the loading display and frees
// the window for another try.
void ke_ShopManager::FinishPurchase(bool bought) {
  if (bought) {
    InstanceItems();
    if (auto* confirmation = ConfirmationIcon.Get()) {
      if (const auto* shown = BuyIconImage.Get()) confirmation->SetSprite(shown->GetSprite());
    }
    // A player who left the shop is not shown the confirmation on return.
    if (GetGameObject().ActiveInHierarchy()) SetShown(PurchaseAnimationUI, true);
  }
  SetShown(LoadingUI, false);
  bussy = false;
}

void ke_ShopManager::OpenBuyCoinsWindow() { SetShown(BuyCoinsWindow, true); }

void ke_ShopManager::BuyCoinPack(int id) {
  engine::Engine& engine = GetEngine();
  const ke_ShopData* data = ke_ShopData::Instance();
  if (data == nullptr) return;
  // The id is a position in CoinsPacks, not the pack's own ID: with three packs 0 to 2 pass, while
  // -1 and 3 are logged and refused.
  if (id < 0 || static_cast<std::size_t>(id) >= data->CoinsPacks.size()) {
    engine.GetLog().Warning("Shop: no coin pack " + std::to_string(id));
    return;
  }
  coinPack = data->CoinsPacks[static_cast<std::size_t>(id)];
  const auto payment = static_cast<std::int32_t>(data->ShopPayment);
  // An undefined payment value is only logged here; since it cannot equal Other, the test below
  // ends the call.
  if (payment < 0 || payment > static_cast<std::int32_t>(ShopPaymentTypes::Other)) {
    engine.GetLog().Warning("Payment not defined");
  }
  SetShown(BuyCoinsWindow, false);
  if (data->ShopPayment != ShopPaymentTypes::Other) return;

  // The app store connected to this game process sells the pack.
  sdk::AppStore* appStore = sdk::AppStoreOf(engine);
  const ke_DataBase* store = ke_DataBase::Instance();
  if (appStore == nullptr) {
    engine.GetLog().Error("Shop: no app store is connected; " + coinPack->ID + " not bought");
    return;
  }
  if (store == nullptr || !store->isLogged() || store->isGuest() || store->LocalUser == nullptr) {
    engine.GetLog().Warning("You has to be login in order to make a purchase.");
    return;
  }
  ke_NimboIAPShopHandler::ConnectStore();
  // Shown before the store is asked and taken down here only if the purchase does not start.
  SetShown(LoadingUI, true);
  if (Status begun = appStore->BeginPurchase(coinPack->ID, store->LocalUser->ID); !begun) {
    engine.GetLog().Warning("Shop: the store did not start the purchase of " + coinPack->ID + ": " +
                            begun.ErrorText());
    SetShown(LoadingUI, false);
  }
}

}  // namespace rask
