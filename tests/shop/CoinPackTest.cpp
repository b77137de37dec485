/*
 * Follows a coin pack from the choice in the shop window, through a receipt, to the server's
 * record and the new balance. The payment number in the settings picks the route: 1 only remembers
 * the chosen pack, 3 buys from a LocalAppStore installed in the engine, and 7 has no route. Some
 * tests skip the store and hand a receipt straight to OnPurchaseResult. The resulting request to
 * ke_DataBase waits until the test answers or fails it, so the state before and after the reply
 * can be checked.
 */
#include <gtest/gtest.h>

#include "platform/sdk/LocalAppStore.h"
#include "protocol/CoinPurchaseData.h"
#include "shop/ShopFixture.h"
#include "shop/ke_NimboIAP.h"
#include "shop/ke_NimboIAPShopHandler.h"

namespace rask::testing {
namespace {

nlohmann::json PaidWith(int payment) {
  nlohmann::json settings = DefaultShopSettings();
  // The plain number is written into the settings, which allows values that match no payment type.
  settings["ShopPayment"] = payment;
  // The amount is set here so that the tests can count on it: a player with 100 coins who buys
  // pack 1 ends with 1600.
  settings["CoinsPacks"][1]["Amount"] = 1500;
  return settings;
}

class CoinPackTest : public ShopTest {
 protected:
  ke_ShopManager& OpenPaidWith(int payment) {
    UseContent({Weapon("Rifle", 500)}, PaidWith(payment));
    // SignIn gives a reference into the current engine, so this pointer has to be set again
    // whenever a test starts a new engine.
    store = &SignIn(100);
    return Open();
  }
  // The caller shares ownership of the store. That lets one test keep it, with its unconfirmed
  // purchases, while the engine is replaced.
  std::shared_ptr<sdk::LocalAppStore> InstallStore() {
    // The store sells two products and builds each receipt from account, transaction and product,
    // so a test can see from the text whom a receipt belongs to.
    auto appStore = std::make_shared<sdk::LocalAppStore>(sdk::LocalAppStore::Settings{
        {"coins_small", "coins_big"},
        [](std::int32_t account, const std::string& transaction, const std::string& product) {
          return "receipt:" + std::to_string(account) + ":" + transaction + ":" + product;
        }});
    sdk::InstallAppStore(*engine, appStore);
    return appStore;
  }
  ke_DataBase* store = nullptr;
};

TEST_F(CoinPackTest, ChoosingAPackKeepsItAndClosesTheOffer) {
  ke_ShopManager& shop = OpenPaidWith(1);
  shop.OpenBuyCoinsWindow();
  ASSERT_TRUE(Shown(shop.BuyCoinsWindow));
  shop.BuyCoinPack(1);
  ASSERT_TRUE(shop.coinPack.has_value());
  EXPECT_EQ(shop.coinPack->ID, "coins_big");
  EXPECT_FALSE(Shown(shop.BuyCoinsWindow));
  EXPECT_FALSE(Logged("Payment not defined"));
  EXPECT_EQ(RequestsTo("ke_DataBase"), 0U) << "NimboIAP starts no payment";

  // The index 2 lies just past the last pack and -1 just before the first. Both are logged, and
  // the pack chosen earlier stays.
  for (int bad : {2, -1}) {
    shop.OpenBuyCoinsWindow();
    shop.BuyCoinPack(bad);
    EXPECT_TRUE(Logged(engine::LogLevel::Warning, "no coin pack " + std::to_string(bad)));
    EXPECT_EQ(shop.coinPack->ID, "coins_big") << "an index outside the packs is ignored";
  }
}

TEST_F(CoinPackTest, AnUnknownPaymentTypeIsReportedAndTheOfferStillCloses) {
  ke_ShopManager& shop = OpenPaidWith(7);
  shop.OpenBuyCoinsWindow();
  shop.BuyCoinPack(0);
  EXPECT_TRUE(Logged(engine::LogLevel::Warning, "Payment not defined"));
  EXPECT_FALSE(Shown(shop.BuyCoinsWindow));
}

TEST_F(CoinPackTest, AnUnknownProductIsAnErrorAndSendsNothing) {
  ke_ShopManager& shop = OpenPaidWith(1);
  // The loading screen is switched on by hand to show that a result for an unknown product does
  // not touch it.
  shop.LoadingUI.Get()->SetActive(true);
  // The second name differs from a real product only in case, so ids must match exactly.
  for (const char* product : {"coins_x", "COINS_SMALL"}) {
    ke_NimboIAPShopHandler::OnPurchaseResult(product, "receipt");
    EXPECT_TRUE(LoggedLine("Can't find product purchase '" + std::string(product) + "'")) << product;
  }
  // A step gives a request the chance to go out before the test checks that there is none.
  Step();
  EXPECT_EQ(RequestsTo("ke_DataBase"), 0U);
  EXPECT_TRUE(Shown(shop.LoadingUI)) << "left as it was";
}

TEST_F(CoinPackTest, ARecordedPurchaseIsAnnouncedForThreeSeconds) {
  ke_ShopManager& shop = OpenPaidWith(1);
  shop.LoadingUI.Get()->SetActive(true);
  ke_NimboIAPShopHandler::OnPurchaseResult("coins_big", "the-receipt");
  auto request = Await("ke_DataBase");
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(FieldValue(request->Fields(), "typ"), "7");
  auto data = protocol::ParseCoinPurchaseData(FieldValue(request->Fields(), "data").value_or(""));
  ASSERT_TRUE(data);
  // The coins in the request come from the pack with that product id, since the result itself
  // carries only the id and the receipt.
  EXPECT_EQ(data.Value().coins, 1500);
  EXPECT_EQ(data.Value().receipt, "the-receipt");
  // The number after "success" is the new balance and not the amount bought: 100 + 1500 = 1600.
  ASSERT_TRUE(Answer(request, "success1600"));
  EXPECT_EQ(store->LocalUser->Coins, 1600);
  const ke_ShopNotification& panel = *shop.notification.Get();
  EXPECT_TRUE(panel.IsShown());
  EXPECT_EQ(panel.Text(),
            "<b><size=20>PURCHASE COMPLETE</size></b>\n1500 COINS HAS BEEN ADDED TO YOUR ACCOUNT.");
  EXPECT_FALSE(Shown(shop.LoadingUI));
  // The two steps end at 2.9 and 3.1 seconds, on either side of the three-second limit, so the
  // test does not depend on the exact frame.
  StepSeconds(2.9);
  EXPECT_TRUE(panel.IsShown());
  StepSeconds(0.2);
  EXPECT_FALSE(panel.IsShown());
}

TEST_F(CoinPackTest, WithoutANotificationPanelOrWithAFailureLoadingStillEnds) {
  ke_ShopManager& shop = OpenPaidWith(1);
  // The panel is optional. Without it the coins must still be credited and the loading screen must
  // still go away.
  shop.notification = nullptr;
  shop.LoadingUI.Get()->SetActive(true);
  ke_NimboIAPShopHandler::OnPurchaseResult("coins_small", "r1");
  ASSERT_TRUE(Answer("ke_DataBase", "success1100"));
  EXPECT_FALSE(Shown(shop.LoadingUI));
  EXPECT_EQ(store->LocalUser->Coins, 1100);

  // The first reply hid the loading screen, so it is shown again to see that the failure hides it
  // too.
  shop.LoadingUI.Get()->SetActive(true);
  ke_NimboIAPShopHandler::OnPurchaseResult("coins_small", "r2");
  // The reply does not begin with "success" and counts as a failed save, so the balance stays at
  // 1100.
  ASSERT_TRUE(Answer("ke_DataBase", "The purchase could not be verified."));
  EXPECT_TRUE(LoggedLine("Couldn't save purchase in DataBase!"));
  EXPECT_FALSE(Shown(shop.LoadingUI));
  EXPECT_EQ(store->LocalUser->Coins, 1100);
}

TEST_F(CoinPackTest, TheLocalStoreSellsThePackAndIsConfirmedOnlyAfterTheServerRecordedIt) {
  ke_ShopManager& shop = OpenPaidWith(3);
  auto appStore = InstallStore();
  // With payment 3 the choice alone leads to a request: the store makes the sale and its receipt
  // is passed on without the test calling OnPurchaseResult.
  shop.BuyCoinPack(1);
  EXPECT_TRUE(Shown(shop.LoadingUI));
  auto request = Await("ke_DataBase");
  ASSERT_NE(request, nullptr);
  auto data = protocol::ParseCoinPurchaseData(FieldValue(request->Fields(), "data").value_or(""));
  ASSERT_TRUE(data);
  EXPECT_EQ(data.Value().productID, "coins_big");
  // Searching backwards from position 0 can only match at the start, so this tests the prefix. The
  // signed-in account is 42.
  EXPECT_EQ(data.Value().receipt.rfind("receipt:42:", 0), 0U) << "bound to the buying account";
  EXPECT_EQ(appStore->UnconfirmedPurchases(42).size(), 1U);

  // The store charged; the request fails: the purchase stays with the store.
  ASSERT_TRUE(Fail(request, net::TransportError::CannotConnect));
  EXPECT_TRUE(LoggedLine("Couldn't save purchase in DataBase!"));
  EXPECT_EQ(store->LocalUser->Coins, 100);
  ASSERT_EQ(appStore->UnconfirmedPurchases(42).size(), 1U);
  // The receipt is copied so that it can be compared after the restart, when confirming has
  // emptied the store's list.
  const std::string receipt = appStore->UnconfirmedPurchases(42)[0].Receipt;

  // The next start: after sign-in the purchase is handed over again and
  // credited; the server answers a replay like the first time, so a second
  // delivery would confirm as well.
  NewEngine();
  StartInPlainLobby();
  window = nullptr;
  // The new engine gets the same store object, which still holds the purchase that was paid for
  // but not recorded.
  sdk::InstallAppStore(*engine, appStore);
  UseContent({Weapon("Rifle", 500)}, PaidWith(3));
  store = &SignIn(100);
  ke_NimboIAPShopHandler::RedeliverUnconfirmed();
  ke_NimboIAPShopHandler::RedeliverUnconfirmed();  // once per account and game process
  auto again = Await("ke_DataBase");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(protocol::ParseCoinPurchaseData(FieldValue(again->Fields(), "data").value_or("")).Value().receipt,
            receipt);
  ASSERT_TRUE(Answer(again, "success1600"));
  // The extra steps would let a second delivery show up. The request sent before the restart is
  // not in this count, so the single one is the redelivery.
  Step(3);
  EXPECT_EQ(RequestsTo("ke_DataBase"), 1U);
  EXPECT_EQ(store->LocalUser->Coins, 1600);
  EXPECT_TRUE(appStore->UnconfirmedPurchases(42).empty());
  EXPECT_EQ(appStore->ConfirmedCount(), 1);
}

TEST_F(CoinPackTest, TheStoreRefusesWhatItDoesNotSellAndNobodySignedIn) {
  ke_ShopManager& shop = OpenPaidWith(3);
  auto appStore = InstallStore();
  EXPECT_FALSE(appStore->BeginPurchase("coins_x", 42));
  // Account 0 stands for nobody signed in, and the store sells it nothing.
  EXPECT_FALSE(appStore->BeginPurchase("coins_big", 0));
  store->SetIsGuest(true);
  shop.BuyCoinPack(0);
  EXPECT_TRUE(Logged(engine::LogLevel::Warning, "You has to be login in order to make a purchase."));
  // The guest is turned away before the store is asked, so there is no charge that would have to
  // be confirmed later.
  EXPECT_EQ(appStore->PurchaseCount(), 0);
  Step();
  EXPECT_EQ(RequestsTo("ke_DataBase"), 0U);
}

TEST_F(CoinPackTest, NimboIAPDoesNothingButSaySo) {
  engine->GetResources().AddJson("NimboIAPManager", {{"LogRequests", true}});
  ke_NimboIAP* iap = ke_NimboIAP::Instance();
  ASSERT_NE(iap, nullptr);
  iap->InitializeIfNeeded();
  iap->BuyProductID("coins_big");
  iap->ConfirmPendingPurchase();
  EXPECT_TRUE(LoggedLine("Nimbo IAP doesn't work on Editor only on Builds."));
  iap->Log("request text");
  EXPECT_TRUE(LoggedLine("request text"));
  iap->LogRequests = false;
  iap->Log("quiet");
  EXPECT_FALSE(Logged("quiet"));
  Step();
  // This counts requests to every address, not only those to ke_DataBase.
  EXPECT_EQ(http->Requests().size(), 0U);
}

}  // namespace
}  // namespace rask::testing
