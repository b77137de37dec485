/*
 * Covers buying shop items with coins. RowPurchaseStep checks sign-in and balance and opens either
 * the buy window or the window for missing coins; BuyCurrent then sends the request to ke_Shop.
 * The request carries the whole purchase list as text, one "kind,number-" piece per item with the
 * new item at the end. Coins and the local list change only when the test answers with "done", so
 * the tests look at the state before the reply, after it and after failures.
 */
#include <gtest/gtest.h>

#include <optional>

#include "protocol/RequestHash.h"
#include "shop/Nocoin.h"
#include "shop/ShopFixture.h"
#include "shop/ShopPurchaseSteps.h"
#include "shop/coinPackRecommend.h"

namespace rask::testing {
namespace {

std::vector<nlohmann::json> Catalogue() {
  std::vector<nlohmann::json> weapons;
  for (int i = 0; i < 6; ++i) weapons.push_back(Weapon("Gun" + std::to_string(i), 100 * (i + 1)));
  // The loop gives prices from 100 to 600; the last is lowered to 500, so items 4 and 5 cost the
  // same and 500 is the highest price.
  weapons[5]["price"] = 500;
  return weapons;
}

nlohmann::json InOrder() {
  nlohmann::json settings = DefaultShopSettings();
  // With shuffling off, shop.Items[i] is weapon i. The tests pick items by index and expect that
  // number in the purchase line.
  settings["randomizeItemsInShop"] = false;
  return settings;
}

class ShopBuyTest : public ShopTest {
 protected:
  // Purchases are given in the form the server keeps: "0,3-" means that weapon 3 is already owned.
  ke_ShopManager& OpenWith(std::int32_t coins, std::string purchases = {}) {
    UseContent(Catalogue(), InOrder());
    store = &SignIn(coins, std::move(purchases));
    return Open();
  }
  // Opens the buy window for the item and confirms.
  void Confirm(ke_ShopManager& shop, std::size_t item) {
    // PreviewItem makes the item the current one, which is what BuyCurrent buys. This skips the
    // checks of RowPurchaseStep, so tests using it see only what BuyCurrent itself checks.
    shop.PreviewItem(shop.Items[item], {});
    shop.BuyCurrent();
  }
  const std::vector<ke_ShopPurchase>& Purchases() const { return store->LocalUser->ShopData->Purchases(); }

  ke_DataBase* store = nullptr;
};

TEST_F(ShopBuyTest, TooFewCoinsShowTheShortfallAndEnlargeThePackThatCoversIt) {
  ke_ShopManager& shop = OpenWith(300);
  engine::GameObject& offer = *shop.BuyCoinsWindow.Get();
  auto& label = engine::ui::CreateUIObject(*engine, "Label", *shop.NoCoinsWindow.Get())
                    .AddComponent<engine::ui::Text>();
  // The label is attached by hand because the test reads the text that Nocoin writes into it.
  shop.NoCoinsWindow.Get()->AddComponent<Nocoin>().nocoin = &label;
  auto& recommend = offer.AddComponent<coinPackRecommend>();
  std::vector<engine::GameObject*> packs;
  for (const char* name : {"a1", "a2", "a3", "a4"})
    packs.push_back(&engine::ui::CreateUIObject(*engine, name, offer));
  recommend.a1 = packs[0];
  recommend.a2 = packs[1];
  recommend.a3 = packs[2];
  recommend.a4 = packs[3];

  RowPurchaseStep(shop.Items[5], {});  // 500 coins
  EXPECT_TRUE(Shown(shop.NoCoinsWindow));
  EXPECT_FALSE(Shown(shop.BuyWindow));
  // The shortfall is price minus balance, 500 - 300 = 200. It is static state shared by the shop,
  // the label and the recommender, not a value kept by one window.
  EXPECT_EQ(ke_ShopManager::coinremaing(), 200);
  // The label is filled in during a frame, not at the moment of the refusal.
  Step();
  EXPECT_EQ(label.GetText(), "<b>200 COINS STILL NEEDED</b>");

  // The offer opens after the refusal: its start-up forgets the shortfall.
  shop.OpenBuyCoinsWindow();
  Step();
  EXPECT_EQ(ke_ShopManager::coinremaing(), -1) << "the recommender's first activation resets it";
  for (engine::GameObject* pack : packs) EXPECT_FLOAT_EQ(pack->GetTransform().LocalScale().x, 0.83216F);

  // Each pair is a shortfall and the index of the pack to enlarge. The limits belong to the
  // smaller pack: 1000 still gives pack 0 and 1001 gives pack 1. The value -1 means that there is
  // no shortfall, and then no pack is enlarged.
  const std::pair<int, int> cases[] = {{200, 0},   {1000, 0},  {1001, 1},  {10000, 1},
                                       {10001, 2}, {50000, 2}, {50001, 3}, {-1, -1}};
  for (const auto& [shortfall, enlarged] : cases) {
    // coinremaing() returns a reference, so the test can set the shortfall directly. The
    // recommender picks it up in the next step.
    ke_ShopManager::coinremaing() = shortfall;
    Step();
    for (int i = 0; i < 4; ++i) {
      // Every pack is checked for each shortfall, so a pack enlarged for an earlier case must have
      // shrunk back.
      EXPECT_FLOAT_EQ(packs[static_cast<std::size_t>(i)]->GetTransform().LocalScale().y,
                      i == enlarged ? 1.0F : 0.83216F)
          << "shortfall " << shortfall << ", pack a" << (i + 1);
    }
  }
  ke_ShopManager::coinremaing() = 5000;
  // Resetting the sizes also forgets the shortfall; otherwise the next frame would enlarge a pack
  // again.
  recommend.SetsizeInitial();
  EXPECT_EQ(ke_ShopManager::coinremaing(), -1);
  EXPECT_EQ(RequestsTo("ke_Shop"), 0U);
}

TEST_F(ShopBuyTest, APurchaseSendsTheFormInOrderAndAppliesADoneReply) {
  ke_ShopManager& shop = OpenWith(1200, "0,3-");
  RowPurchaseStep(shop.Items[5], {});  // enough coins: the buy window opens
  ASSERT_TRUE(Shown(shop.BuyWindow));
  shop.BuyCurrent();
  EXPECT_TRUE(shop.bussy);
  EXPECT_TRUE(Shown(shop.LoadingUI));
  EXPECT_EQ(Purchases().size(), 1U) << "nothing changes before the reply";
  const net::RecordedRequest* sent = LastRequestTo("ke_Shop");
  ASSERT_NE(sent, nullptr);
  // The line is the list already owned, "0,3-", with the new item "0,5-" appended, so the server
  // receives the complete list. The local list is still the old one at this point.
  EXPECT_EQ(sent->Fields, Fields({{"hash", Hash("buyer")},
                                  {"id", "42"},
                                  {"name", "buyer"},
                                  {"coins", "500"},
                                  {"line", "0,3-0,5-"}}));
  // The reply has words before "done" and is accepted just like the bare "done" in other tests.
  ASSERT_TRUE(Answer("ke_Shop", "purchase done"));
  // 1200 - 500 = 700, worked out from the price sent with the request.
  EXPECT_EQ(store->LocalUser->Coins, 700);
  EXPECT_EQ(Purchases(), (std::vector<ke_ShopPurchase>{{0, 3}, {0, 5}}));
  EXPECT_EQ(store->LocalUser->ShopData->Line(), "0,3-0,5-");
  EXPECT_FALSE(shop.bussy);
  EXPECT_FALSE(Shown(shop.LoadingUI));
  EXPECT_TRUE(Shown(shop.PurchaseAnimationUI));
  EXPECT_TRUE(Logged("Purchase successfully"));
  EXPECT_TRUE(shop.Rows()[5]->IsOwned()) << "the catalogue is listed again";
}

TEST_F(ShopBuyTest, AllTheCoinsMayBeSpent) {
  ke_ShopManager& shop = OpenWith(500);
  // Balance and price are both 500, so an equal amount is enough.
  Confirm(shop, 5);
  ASSERT_TRUE(Answer("ke_Shop", "done"));
  EXPECT_EQ(store->LocalUser->Coins, 0);
}

TEST_F(ShopBuyTest, ARefusalOrAFailureChangesNothingAndTheNextLineLacksTheItem) {
  ke_ShopManager& shop = OpenWith(5000, "0,3-");
  Confirm(shop, 5);
  ASSERT_TRUE(Answer("ke_Shop", "error"));
  EXPECT_TRUE(Logged(engine::LogLevel::Warning, "error"));
  // This second purchase can only be sent if the refusal has cleared the busy flag. The purchase
  // of item 2 below checks the same after a failed connection.
  Confirm(shop, 4);
  ASSERT_TRUE(Fail("ke_Shop", net::TransportError::CannotConnect));
  EXPECT_EQ(store->LocalUser->Coins, 5000);
  EXPECT_EQ(Purchases(), (std::vector<ke_ShopPurchase>{{0, 3}}));
  EXPECT_FALSE(shop.bussy);
  EXPECT_FALSE(Shown(shop.LoadingUI));
  EXPECT_FALSE(Shown(shop.PurchaseAnimationUI));
  Confirm(shop, 2);
  // The line is built from confirmed purchases, so neither item 5 nor item 4, whose requests
  // failed, appears in it.
  EXPECT_EQ(LastRequestTo("ke_Shop")->Field("line"), "0,3-0,2-");
}

TEST_F(ShopBuyTest, ASecondConfirmWhileTheRequestRunsSendsNothing) {
  ke_ShopManager& shop = OpenWith(5000);
  Confirm(shop, 1);
  // The repeat is tried both at once and after three frames; the busy flag holds until a reply
  // arrives, not just for the current frame.
  shop.BuyCurrent();
  Step(3);
  shop.BuyCurrent();
  EXPECT_EQ(RequestsTo("ke_Shop"), 1U);
}

TEST_F(ShopBuyTest, AnOwnedItemIsNotBoughtAgain) {
  ke_ShopManager& shop = OpenWith(5000, "0,5-");
  // The player could afford the item, so only the check for ownership can stop this purchase.
  Confirm(shop, 5);
  EXPECT_TRUE(Logged(engine::LogLevel::Warning, "owned already"));
  EXPECT_EQ(RequestsTo("ke_Shop"), 0U);
  EXPECT_FALSE(shop.bussy);
}

TEST_F(ShopBuyTest, GuestsAndSignedOutPlayersAreRefusedBeforeAnythingIsSent) {
  ke_ShopManager& shop = OpenWith(5000);
  store->SetIsGuest(true);
  RowPurchaseStep(shop.Items[1], {});
  EXPECT_TRUE(Logged(engine::LogLevel::Warning, "You has to be login in order to make a purchase."));
  // A guest and a signed-out player are separate states, so the guest flag is taken back before
  // the second one is tried.
  store->SetIsGuest(false);
  store->SetIsLogged(false);
  // The same message was logged for the guest. Without clearing the log, the next check would pass
  // on the old line.
  engine->GetLog().Clear();
  RowPurchaseStep(shop.Items[1], {});
  EXPECT_TRUE(LoggedLine("You has to be login in order to make a purchase."));
  EXPECT_FALSE(Shown(shop.BuyWindow));

  // Now the object that holds the account is gone altogether. BuyCurrent has to cope with that and
  // logs a different text, as information and not as a warning. `store` points to a destroyed
  // object from here on and must not be used.
  engine->Destroy(store->GetGameObject());
  Step();
  shop.PreviewItem(shop.Items[1], {});
  shop.BuyCurrent();
  EXPECT_TRUE(
      Logged(engine::LogLevel::Info, "You have to log in with an account in order to make a purchase."));
  EXPECT_EQ(RequestsTo("ke_Shop"), 0U);
}

TEST_F(ShopBuyTest, APurchaseWhoseWindowClosedMidRequestStillLands) {
  ke_ShopManager& shop = OpenWith(1000);
  Confirm(shop, 2);                       // 300 coins
  // Hiding the window must not cancel the request: the server may already have taken the coins,
  // and the reply still has to be applied, 1000 - 300 = 700.
  shop.GetGameObject().SetActive(false);  // the player leaves the shop
  Step(5);
  ASSERT_TRUE(Answer("ke_Shop", "done"));
  EXPECT_EQ(store->LocalUser->Coins, 700);
  EXPECT_EQ(Purchases(), (std::vector<ke_ShopPurchase>{{0, 2}}));
  EXPECT_FALSE(shop.bussy) << "the window can buy again when it opens";
  EXPECT_FALSE(Shown(shop.LoadingUI));
  EXPECT_FALSE(Shown(shop.PurchaseAnimationUI)) << "no confirmation pops up on return";
}

TEST_F(ShopBuyTest, TheReplyAppliesTheItemAndPriceOfItsOwnRequest) {
  ke_ShopManager& shop = OpenWith(1000);
  Confirm(shop, 2);                     // 300 coins for weapon 2
  // This changes the current item while the request for weapon 2 is running. If the reply used the
  // current item, the player would end with 600 coins and weapon 3.
  shop.PreviewItem(shop.Items[3], {});  // another buy window while it runs: 400 coins
  ASSERT_TRUE(Answer("ke_Shop", "done"));
  EXPECT_EQ(store->LocalUser->Coins, 700);
  EXPECT_EQ(Purchases(), (std::vector<ke_ShopPurchase>{{0, 2}}));
}

TEST_F(ShopBuyTest, AnotherWindowCanSellThroughTheSamePurchaseRequest) {
  UseContent(Catalogue(), InOrder());
  store = &SignIn(1000, "0,3-");
  ke_ShopItemData camo;
  camo.Name = "Desert";
  camo.Type = ShopItemType::WeaponCamo;
  camo.ID = 7;
  camo.Price = 250;
  // An empty optional tells a callback that never ran from one that reported false.
  std::optional<bool> result;
  // No shop window is open here. The item, the price and a callback are all that the request
  // needs, and the callback receives the outcome.
  ASSERT_TRUE(SendShopPurchase(camo, 250, [&](bool bought) { result = bought; }).IsRunning());
  // A weapon camouflage has kind 1, so number 7 is appended as "1,7-" after the weapon.
  EXPECT_EQ(LastRequestTo("ke_Shop")->Field("line"), "0,3-1,7-");
  EXPECT_EQ(LastRequestTo("ke_Shop")->Field("coins"), "250");
  ASSERT_TRUE(Answer("ke_Shop", "done"));
  EXPECT_EQ(result, true);
  EXPECT_TRUE(store->LocalUser->ShopData->Owns(ShopItemType::WeaponCamo, 7));
  EXPECT_EQ(store->LocalUser->Coins, 750);
}

}  // namespace
}  // namespace rask::testing
