/*
 * Checks the weapon customizer from opening to purchase: it restores the saved selection, steps
 * through attachments and camouflages, and buys a paid camouflage through the shop script. A
 * choice the player may use is saved at once, while a paid one not owned is only worn on view
 * until the shop confirms it. The tests compare the screen, the saved selection, the user's coins
 * and purchases, and the requests sent, since a purchase has to keep them in step.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "customization/ke_CustomizerData.h"
#include "datastore/DataStoreFixture.h"
#include "game/framework/weapons/ke_WeaponCustomizer.h"
#include "platform/engine/ui/Text.h"

namespace rask::testing {
namespace {

// The shipped content's HK-416: camouflages 0..5 are global 0..5 (0, 1 and 2
// free, 3 "Urban" 300 coins), 8 and 9 the paid Digital and Gold.
class WeaponCustomizerTest : public DataStoreTest {
 protected:
  WeaponCustomizerTest() {
    store = &CreateStore();
    user = User("alice");
    user->Coins = 500;
    // The purchase line holds type,id pairs, each closed by a dash. Type 1 is a weapon camouflage,
    // so 1,6 means that the camouflage with global ID 6 is owned.
    user->ShopData = UserPurchaseRecord("0,2-1,6-", {{0, 2}, {1, 6}});
    store->OnLogin(user);
    Step();
  }

  ke_WeaponCustomizer& Open() {
    // The batch covers the whole build, and the texts and the button are handed over before it
    // ends on return. Callers use the customizer straight away, without a step.
    engine::Engine::BuildBatch batch(*engine);
    engine::GameObject& root = engine->CreateGameObject("Customizer");
    auto& customizer = root.AddComponent<ke_WeaponCustomizer>();
    for (std::size_t i = 0; i < SelectionSize; ++i) {
      customizer.EntryTexts[i] =
          &engine->CreateGameObject("Entry" + std::to_string(i), &root).AddComponent<engine::ui::Text>();
    }
    customizer.MessageText = &engine->CreateGameObject("Message", &root).AddComponent<engine::ui::Text>();
    buyButton = &engine->CreateGameObject("Buy", &root);
    customizer.BuyCamoButton = buyButton;
    return customizer;
  }
  // Steps through the camouflages until the one of that ID is on view.
  static void ViewCamo(ke_WeaponCustomizer& customizer, const std::string& name) {
    // The limit of 12 presses ends the loop when the name is not on offer. Free or owned
    // camouflages passed on the way are chosen and saved as they come into view.
    for (int i = 0; i < 12 && customizer.EntryTexts[CamoEntry]->GetText().find(name) == std::string::npos;
         ++i) {
      customizer.NextCamo();
    }
  }
  std::string CamoSlot(const ke_WeaponCustomizer& customizer) {
    auto material = customizer.Model().Model->CamoMaterial();
    return material ? material->Name : "";
  }

  ke_DataBase* store = nullptr;
  std::shared_ptr<LoginUserInfo> user;
  engine::GameObject* buyButton = nullptr;
};

TEST_F(WeaponCustomizerTest, OpensOnTheDefaultWeaponWithItsSavedSelection) {
  // Saved before Open, because the customizer reads the selection while opening.
  ASSERT_TRUE(ke_CustomizerData::SaveSelection(*engine, "HK-416", {1, 1, 2, 1, 1}));
  ke_WeaponCustomizer& customizer = Open();
  EXPECT_EQ(customizer.CurrentWeapon(), "HK-416");
  EXPECT_EQ(customizer.Selection(), (CustomizerSelection{1, 1, 2, 1, 1}));
  EXPECT_EQ(customizer.Model().Model->ShownAttachments(),
            (std::vector<std::string>{"Tactical Suppressor", "Red Dot", "Angled Grip", "Extended Magazine"}));
  EXPECT_EQ(CamoSlot(customizer), "Camos/Woodland_HK416");
  EXPECT_EQ(customizer.EntryTexts[3]->GetText(), "Magazines: Extended Magazine");

  // HK-416 has magazines 0 and 1 here, so the step from 1 wraps round to 0.
  customizer.NextMagazine();
  EXPECT_EQ(ke_CustomizerData::GetSelection(*engine, "HK-416"), (CustomizerSelection{1, 1, 2, 0, 1}))
      << "a choice is saved at once; after the last magazine comes the first";
}

TEST_F(WeaponCustomizerTest, OnlyFreeOrOwnedCamouflagesAreChosen) {
  ke_WeaponCustomizer& customizer = Open();
  ViewCamo(customizer, "Desert");  // free at a price of -1
  EXPECT_EQ(customizer.Selection()[CamoEntry], 2);
  EXPECT_FALSE(buyButton->ActiveSelf());
  ViewCamo(customizer, "Digital");  // bought: global 6 is in the purchases
  // 8 is the position in the weapon's own list; ownership is looked up by the global ID, 6.
  EXPECT_EQ(customizer.Selection()[CamoEntry], 8);

  ViewCamo(customizer, "Gold");  // paid, not owned
  EXPECT_EQ(customizer.EntryTexts[CamoEntry]->GetText(), "Camouflage: Gold (2500 coins)");
  EXPECT_TRUE(buyButton->ActiveSelf());
  EXPECT_EQ(CamoSlot(customizer), "Camos/Gold_HK416") << "worn on view";
  EXPECT_EQ(ke_CustomizerData::GetSelection(*engine, "HK-416")[CamoEntry], 8) << "but not saved";
  // The price of 2500 less the 500 coins held leaves 2000, and the purchase stops before a request
  // is sent.
  customizer.BuyCamo();
  EXPECT_EQ(http->Requests().size(), 0U);
  EXPECT_EQ(customizer.MessageText->GetText(), "2000 coins still needed.");
}

TEST_F(WeaponCustomizerTest, APaidCamouflageIsBoughtThroughTheShopScript) {
  ke_WeaponCustomizer& customizer = Open();
  ViewCamo(customizer, "Urban");
  customizer.BuyCamo();
  customizer.BuyCamo();
  ASSERT_EQ(http->Requests().size(), 1U) << "one purchase at a time";
  const auto& sent = http->Requests()[0];
  EXPECT_EQ(sent.Url, std::string(TestHostPath) + "ke_Shop.php");
  // The line field carries the whole purchase list with the new pair appended, not just the new
  // item.
  EXPECT_EQ(sent.Fields, (net::FormFields{{"hash", store->GetUserTokenComplete()},
                                          {"id", "42"},
                                          {"name", "alice"},
                                          {"coins", "300"},
                                          {"line", "0,2-1,6-1,3-"}}));
  // The reply, not the press, enters the purchase, takes 300 from the 500 coins, selects the
  // camouflage and hides the button.
  ASSERT_TRUE(Answer("ke_Shop", "purchase done"));
  EXPECT_TRUE(user->ShopData->Owns(ShopItemType::WeaponCamo, 3));
  EXPECT_EQ(user->ShopData->Line(), "0,2-1,6-1,3-");
  EXPECT_EQ(user->Coins, 200);
  EXPECT_EQ(customizer.Selection()[CamoEntry], 3);
  EXPECT_EQ(ke_CustomizerData::GetSelection(*engine, "HK-416")[CamoEntry], 3);
  EXPECT_EQ(CamoSlot(customizer), "Camos/Urban_HK416");
  EXPECT_FALSE(buyButton->ActiveSelf());
  EXPECT_EQ(http->Requests().size(), 1U) << "the server took the coins; no coin write follows";
}

TEST_F(WeaponCustomizerTest, AFailedOrRefusedPurchaseChangesNothing) {
  ke_WeaponCustomizer& customizer = Open();
  ViewCamo(customizer, "Urban");
  customizer.BuyCamo();
  ASSERT_TRUE(Answer("ke_Shop", "Not enough coins."));
  // A refusal must release the one-at-a-time guard, otherwise this press would send nothing and
  // Fail would find no pending request.
  customizer.BuyCamo();
  ASSERT_TRUE(Fail("ke_Shop", net::TransportError::Timeout));
  EXPECT_TRUE(Logged(engine::LogLevel::Warning, "Not enough coins."));
  EXPECT_TRUE(Logged(engine::LogLevel::Error, "Error: "));
  EXPECT_EQ(user->Coins, 500);
  EXPECT_EQ(user->ShopData->Line(), "0,2-1,6-");
  // Urban is still on view but has not become the selection.
  EXPECT_NE(customizer.Selection()[CamoEntry], 3);
  EXPECT_TRUE(buyButton->ActiveSelf());

  // Neither failure may leave 1,3 in the local list, or it would be sent twice here.
  customizer.BuyCamo();
  EXPECT_EQ(http->Requests().back().Field("line"), "0,2-1,6-1,3-") << "the list sent again holds it once";
}

TEST_F(WeaponCustomizerTest, AGuestBuysNothingAndASavedPaidCamouflageNotOwnedGivesWay) {
  ASSERT_TRUE(ke_CustomizerData::SaveSelection(*engine, "HK-416", {0, 0, 0, 0, 9}));
  store->SetIsGuest(true);
  ke_WeaponCustomizer& customizer = Open();
  EXPECT_EQ(customizer.Selection()[CamoEntry], 0) << "the first camouflage offered";
  ViewCamo(customizer, "Urban");
  // The 500 coins would cover the price of 300, so it is the guest check that stops this purchase.
  customizer.BuyCamo();
  EXPECT_EQ(http->Requests().size(), 0U);
  EXPECT_TRUE(Logged(engine::LogLevel::Warning, "You has to be login in order to make a purchase."));
}

}  // namespace
}  // namespace rask::testing
