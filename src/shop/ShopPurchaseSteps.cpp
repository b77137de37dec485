/*
 * Handles a shop purchase in two separate entry points. RowPurchaseStep checks the sign-in and the
 * coins, then opens either the missing-coins window or the item preview. SendShopPurchase posts
 * the extended purchases list and starts a task that waits for the reply. The player's coins and
 * list change only in that task, once the reply holds the done token, so a failed or refused
 * request leaves both as they were.
 */
#include "shop/ShopPurchaseSteps.h"

#include <cstdlib>

#include "backend/ke_LoginProDataBase.h"
#include "datastore/ke_DataBase.h"
#include "platform/engine/Engine.h"
#include "platform/framework/lobby/ke_Lobby.h"
#include "protocol/Replies.h"
#include "protocol/Requests.h"
#include "shop/ke_ShopManager.h"

namespace rask {

namespace {

// The request's task. Everything it changes was captured when it started:
// the record it was for, the price and the new purchases list.
engine::Task ShopPurchaseRequest(std::shared_ptr<LoginUserInfo> user, std::int32_t price,
                                 std::vector<ke_ShopPurchase> purchases, net::HttpRequestPtr request,
                                 std::function<void(bool)> done) {
  engine::Engine& engine = engine::Engine::Current();
  // The user is held by shared_ptr across this wait, so the purchase goes to the record it was
  // made for even if LocalUser changes meanwhile.
  co_await request;
  bool bought = false;
  if (request->Failed()) {
    engine.GetLog().Error(request->ErrorText());
  } else if (protocol::HasToken(request->Body(), protocol::token::Done)) {
    if (user->ShopData) {
      // Replaces the whole list, which already holds the earlier purchases plus the new one.
      user->ShopData->SetPurchases(std::move(purchases));
    } else {
      // The line is built in its own statement because the next one moves purchases away.
      const std::string line = ke_ShopData::CompilePurchases(purchases);
      user->ShopData = UserPurchaseRecord(line, std::move(purchases));
    }
    // Subtracts the price captured at the start, the same figure the form carried: 500 coins and a
    // price of 120 leave 380.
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
  // Runs after failures and refusals too, with false, so a caller can end its waiting state either
  // way.
  if (done) done(bought);
}

}  // namespace

engine::TaskHandle SendShopPurchase(const ke_ShopItemData& item, std::int32_t price,
                                    std::function<void(bool bought)> done) {
  engine::Engine& engine = engine::Engine::Current();
  ke_DataBase* store = ke_DataBase::Instance();
  ke_LoginProDataBase* settings = ke_LoginProDataBase::Instance();
  net::HttpClient* http = engine.Http();
  // On this path no task starts and done is not called; the empty handle is the only sign.
  if (store == nullptr || store->LocalUser == nullptr || settings == nullptr || http == nullptr) {
    engine.GetLog().Error("Shop: no signed-in player, settings or HTTP client; nothing bought");
    return {};
  }
  const std::shared_ptr<LoginUserInfo> user = store->LocalUser;
  // A copy: the user's own list changes only once the server said "done".
  std::vector<ke_ShopPurchase> purchases =
      user->ShopData ? user->ShopData->Purchases() : std::vector<ke_ShopPurchase>{};
  // The item is read only during this call; the task keeps the list and not the reference.
  purchases.push_back(item.AsPurchase());
  // The form takes its encoded list here, before purchases is moved into the task below.
  protocol::Form form = protocol::ShopPurchaseForm(
      user->LoginName, user->ID, price, ke_ShopData::CompilePurchases(purchases), settings->SecretKey);
  net::HttpRequestPtr request = http->Post(settings->GetUrl(URLType::Shop), std::move(form).TakeFields());
  return store->StartTask("ShopPurchase", ShopPurchaseRequest(user, price, std::move(purchases),
                                                              std::move(request), std::move(done)));
}

void RowPurchaseStep(const ke_ShopItemData& item, engine::Vector3 buttonPosition) {
  ke_DataBase* store = ke_DataBase::Instance();
  if (store == nullptr) return;
  engine::Engine& engine = engine::Engine::Current();
  if (!store->isLogged() || store->isGuest() || store->LocalUser == nullptr) {
    engine.GetLog().Warning("You has to be login in order to make a purchase.");
    return;
  }
  ke_ShopManager* shop = ke_ShopManager::Instance();
  if (shop == nullptr) return;
  // Widened to 64 bits so the subtraction below is not done in 32 bits.
  const std::int64_t coins = store->LocalUser->Coins;
  if (coins < item.Price) {
    if (auto* window = shop->NoCoinsWindow.Get()) window->SetActive(true);
    // With 30 coins and a price of 100 the difference is -70, stored as 70 for the label. Exactly
    // enough coins do not reach this branch.
    ke_ShopManager::coinremaing() = static_cast<std::int32_t>(std::llabs(coins - item.Price));
    return;
  }
  // Nothing is bought or sent in this step; it only opens the preview.
  shop->PreviewItem(item, buttonPosition);
}

}  // namespace rask
