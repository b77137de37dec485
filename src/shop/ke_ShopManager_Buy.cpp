// Buying with coins (the confirm button and the purchase request) and the
// coin-pack offer.

#include <cstdlib>
#include <utility>

#include "backend/ke_LoginProDataBase.h"
#include "datastore/ke_DataBase.h"
#include "platform/engine/Engine.h"
#include "platform/framework/lobby/ke_Lobby.h"
#include "platform/sdk/AppStore.h"
#include "protocol/Replies.h"
#include "protocol/Requests.h"
#include "shop/ke_NimboIAPShopHandler.h"
#include "shop/ke_ShopManager.h"

namespace rask {

namespace {

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (auto* target = object.Get()) target->SetActive(shown);
}

// The purchase request; a task of the data store. Everything it changes was
// captured when it started: the record it was for, the item, the price and
// the new purchases list.
engine::Task ShopPurchaseRequest(engine::Ref<ke_ShopManager> window, std::shared_ptr<LoginUserInfo> user,
                                 std::int32_t price, std::vector<ke_ShopPurchase> purchases,
                                 net::HttpRequestPtr request) {
  engine::Engine& engine = engine::Engine::Current();
  co_await request;
  bool bought = false;
  if (request->Failed()) {
    engine.GetLog().Error(request->ErrorText());
  } else if (protocol::HasToken(request->Body(), protocol::token::Done)) {
    if (user->ShopData) {
      user->ShopData->SetPurchases(std::move(purchases));
    } else {
      const std::string line = ke_ShopData::CompilePurchases(purchases);
      user->ShopData = UserPurchaseRecord(line, std::move(purchases));
    }
    user->Coins -= price;
    if (ke_Lobby* lobby = ke_Lobby::Instance()) lobby->UpdateCoinsText();
    // The profile window shows the coins too.
    if (ke_DataBase* store = ke_DataBase::Instance(); store != nullptr && store->LocalUser == user) {
      store->FireUpdateData();
    }
    engine.GetLog().Info("Purchase successfully");
    bought = true;
  } else {
    engine.GetLog().Warning(request->Body());
  }
  request.reset();
  if (ke_ShopManager* shop = window.Get()) shop->FinishPurchase(bought);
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
  if (coins >= previewData->Price) {
    ProcessBuy();
  } else {
    SetShown(NoCoinsWindow, true);
    coinremaing() =
        static_cast<std::int32_t>(std::llabs(static_cast<std::int64_t>(previewData->Price) - coins));
  }
}

engine::TaskHandle ke_ShopManager::ProcessBuy() {
  engine::Engine& engine = GetEngine();
  ke_DataBase* store = ke_DataBase::Instance();
  ke_LoginProDataBase* settings = ke_LoginProDataBase::Instance();
  net::HttpClient* http = engine.Http();
  if (!previewData || store == nullptr || store->LocalUser == nullptr || settings == nullptr ||
      http == nullptr) {
    engine.GetLog().Error("Shop: no item, signed-in player, settings or HTTP client; nothing bought");
    return {};
  }
  bussy = true;
  SetShown(LoadingUI, true);
  const std::shared_ptr<LoginUserInfo> user = store->LocalUser;
  // A copy: the user's own list changes only once the server said "done".
  std::vector<ke_ShopPurchase> purchases =
      user->ShopData ? user->ShopData->Purchases() : std::vector<ke_ShopPurchase>{};
  purchases.push_back(previewData->AsPurchase());
  protocol::Form form = protocol::ShopPurchaseForm(
      user->LoginName, user->ID, CurrentPrice, ke_ShopData::CompilePurchases(purchases), settings->SecretKey);
  net::HttpRequestPtr request = http->Post(settings->GetUrl(URLType::Shop), std::move(form).TakeFields());
  engine::TaskHandle running = store->StartTask(
      "ShopPurchase", ShopPurchaseRequest(engine::Ref<ke_ShopManager>(*this), user, CurrentPrice,
                                          std::move(purchases), std::move(request)));
  // A store that could not run it (or a reply handled at once) must not
  // leave the window busy for good.
  if (!running.IsRunning()) {
    SetShown(LoadingUI, false);
    bussy = false;
  }
  return running;
}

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
  if (id < 0 || static_cast<std::size_t>(id) >= data->CoinsPacks.size()) {
    engine.GetLog().Warning("Shop: no coin pack " + std::to_string(id));
    return;
  }
  coinPack = data->CoinsPacks[static_cast<std::size_t>(id)];
  const auto payment = static_cast<std::int32_t>(data->ShopPayment);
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
  SetShown(LoadingUI, true);
  if (Status begun = appStore->BeginPurchase(coinPack->ID, store->LocalUser->ID); !begun) {
    engine.GetLog().Warning("Shop: the store did not start the purchase of " + coinPack->ID + ": " +
                            begun.ErrorText());
    SetShown(LoadingUI, false);
  }
}

}  // namespace rask
