/*
 * Checks the shop window from its start-up to the buy window: the catalogue and its listing, the
 * category filter, the shuffle, the preview panel and the buy window's animation. The tests load
 * content, sign a user in where ownership matters, open the window, act on it through its methods,
 * its rows or the selector, and then read back rows, labels and active flags. Most of them turn
 * shuffling off, because they address items and rows by index.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/engine/math_extra/EngineRandom.h"
#include "platform/engine/ui/UIDriver.h"
#include "shop/ShopFixture.h"

namespace rask::testing {
namespace {

// The position becomes the item's ID: Free Pistol 0, Rifle 1, Shotgun 2, Sniper 3, Knife 4.
// Purchase lines and row indices in the tests rely on this order, and the price of 0 makes the
// first one the free item.
std::vector<nlohmann::json> FiveWeapons() {
  return {Weapon("Free Pistol", 0), Weapon("Rifle", 500), Weapon("Shotgun", 800), Weapon("Sniper", 1500),
          Weapon("Knife", 200)};
}

nlohmann::json ShopSettings(bool showFree, bool randomize) {
  nlohmann::json settings = DefaultShopSettings();
  settings["ShowFreeItems"] = showFree;
  settings["randomizeItemsInShop"] = randomize;
  return settings;
}

TEST_F(ShopTest, StartUpBuildsTheCatalogueListsItAndFillsTheCategorySelector) {
  UseContent(FiveWeapons(), ShopSettings(true, false));
  ke_ShopManager& shop = Open();
  ASSERT_EQ(shop.Items.size(), 5U);
  // The ID is the weapon's place in the list, counted from 0.
  EXPECT_EQ(shop.Items[3].ID, 3);
  EXPECT_EQ(shop.Items[3].Type, ShopItemType::Weapon);
  EXPECT_EQ(shop.Items[3].Price, 1500);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"Free Pistol", "Rifle", "Shotgun", "Sniper", "Knife"}));
  // One option for ALL plus one for each of the two categories, with the names in capitals.
  const auto& choices = shop.catDropDown.Get()->Options();
  ASSERT_EQ(choices.size(), 3U);
  EXPECT_EQ(choices[0].Text, "ALL");
  EXPECT_EQ(choices[1].Text, "WEAPONS");
  EXPECT_EQ(choices[2].Text, "CAMOS");
  // The row keeps its template's local layout under the list.
  const auto rows = shop.Rows();
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0]->GetTransform().Parent(), &shop.ListPanel.Get()->GetTransform());
  EXPECT_EQ(rows[0]->GetTransform().LocalPosition(), (engine::Vector3{7.0F, 9.0F, 0.0F}));
}

TEST_F(ShopTest, FreeItemsHiddenFromTheListingsStayInTheInventory) {
  UseContent(FiveWeapons(), ShopSettings(false, false));
  // The user has bought item 2, the Shotgun, and nothing else.
  SignIn(100, "0,2-");
  ke_ShopManager& shop = Open();
  EXPECT_EQ(Listed(), (std::vector<std::string>{"Rifle", "Shotgun", "Sniper", "Knife"}));
  // The Weapons category must leave the free item out just as the full listing does.
  shop.ChangeCategory(1);
  Step();
  EXPECT_EQ(Listed(), (std::vector<std::string>{"Rifle", "Shotgun", "Sniper", "Knife"}));
  shop.ShowInventory();
  Step();
  // An item with price 0 counts as owned without a purchase entry, so the inventory holds it
  // although ShowFreeItems is false.
  EXPECT_EQ(Listed(), (std::vector<std::string>{"Free Pistol", "Shotgun"})) << "free, and bought";
  for (ke_ShopItemRow* row : shop.Rows()) EXPECT_TRUE(row->IsOwned()) << row->Content().Name;
}

TEST_F(ShopTest, InventoryWithoutADataStoreListsEveryItem) {
  UseContent(FiveWeapons(), ShopSettings(false, false));
  // No SignIn() here, so there are no purchases to filter by. Even the free item is listed,
  // despite ShowFreeItems being false.
  ke_ShopManager& shop = Open();
  shop.ShowInventory();
  Step();
  EXPECT_EQ(Listed().size(), 5U);
}

TEST_F(ShopTest, CategoryOptionsFilterByTheirKindAndAllClearsTheFilter) {
  UseContent(FiveWeapons(), ShopSettings(true, false));
  ke_ShopManager& shop = Open();
  ASSERT_TRUE(engine::ui::Choose(*shop.catDropDown.Get(), 2));  // option 2 is categorys[1]: camouflages
  Step();
  EXPECT_EQ(shop.sortByType, ShopItemType::WeaponCamo);
  EXPECT_TRUE(Listed().empty()) << "only weapons have items";
  ASSERT_TRUE(engine::ui::Choose(*shop.catDropDown.Get(), 0));
  Step();
  EXPECT_EQ(shop.sortByType, ShopItemType::None);
  EXPECT_EQ(Listed().size(), 5U);
}

TEST_F(ShopTest, AnOptionOutsideTheSelectorIsIgnoredWithAWarning) {
  UseContent(FiveWeapons(), ShopSettings(true, false));
  ke_ShopManager& shop = Open();
  // A filter other than None is set first; otherwise a bad option that wrongly cleared the filter
  // would go unnoticed.
  shop.ChangeCategory(1);
  // Valid options are 0 to 2. These are the first one past the end, one below zero and one far
  // outside.
  for (int bad : {3, -1, 1000}) {
    shop.ChangeCategory(bad);
    EXPECT_TRUE(Logged(engine::LogLevel::Warning, "no category option " + std::to_string(bad)));
    EXPECT_EQ(shop.sortByType, ShopItemType::Weapon) << "the filter stays";
  }
}

TEST_F(ShopTest, ListingAllKindsReshufflesWhileACategoryKeepsTheLastOrder) {
  std::vector<nlohmann::json> weapons;
  // Twelve items leave 12! orders, about 479 million, so a second shuffle that happens to repeat
  // the first is practically ruled out.
  for (int i = 0; i < 12; ++i) weapons.push_back(Weapon("W" + std::to_string(i), 100 + i));
  UseContent(weapons, ShopSettings(true, true));
  // Seeded before Open(), because start-up already does the first shuffle.
  engine::SeedRandom(*engine, 7);
  ke_ShopManager& shop = Open();
  const auto first = CatalogueOrder();
  EXPECT_EQ(Listed(), first) << "the rows follow the shuffled catalogue";
  shop.ChangeCategory(1);
  Step();
  EXPECT_EQ(CatalogueOrder(), first) << "a category listing does not shuffle";
  EXPECT_EQ(Listed(), first);
  shop.ChangeCategory(0);
  Step();
  EXPECT_NE(CatalogueOrder(), first) << "listing all kinds shuffles again";
  auto sorted = CatalogueOrder();
  // With both lists sorted, only their contents are compared, so a lost or doubled item would
  // show.
  std::sort(sorted.begin(), sorted.end());
  auto expected = first;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(sorted, expected) << "a shuffle only reorders";

  // The same seed gives the same order in another game process.
  NewEngine();
  StartInPlainLobby();
  // The pointer belongs to the previous engine. Clearing it makes Open() build a new window in
  // this one.
  window = nullptr;
  UseContent(weapons, ShopSettings(true, true));
  engine::SeedRandom(*engine, 7);
  Open();
  EXPECT_EQ(CatalogueOrder(), first);
}

TEST_F(ShopTest, PreviewFillsTheBarsLabelsPriceAndClass) {
  // The three cases of the class label: a name without a class, a known name in mixed case, and
  // another name without a class that follows the known one.
  UseContent({Weapon("Rifle", 500, 35, 0.1F, 3, 2), Weapon("aWp", 5000, 150, 1.5F, 5, 4, "Sniper"),
              Weapon("Unknown Gun", 10)},
             ShopSettings(true, false));
  ke_ShopManager& shop = Open();
  shop.Preview(shop.Items[0], false);
  // From the Rifle's values: damage 35 of 100 is 0.35, the fire rate 0.1 is used as it is,
  // accuracy 3 of 5 is 0.6 and weight 2 of 4 is 0.5.
  const float expected[] = {0.35F, 0.1F, 0.6F, 0.5F};
  const char* labels[] = {"DAMAGE:", "FIRE RATE:", "ACCURACY:", "WEIGHT:"};
  for (std::size_t i = 0; i < 4; ++i) {
    engine::ui::Image* bar = shop.PreviewBars[i].Get();
    EXPECT_NEAR(bar->FillAmount(), expected[i], 1e-6) << labels[i];
    // From the bar up to Frame, then to the stat's group, which holds the label.
    const auto* label = bar->GetGameObject().Parent()->Parent()->GetComponentInChildren<engine::ui::Text>();
    EXPECT_EQ(label->GetText(), labels[i]);
  }
  EXPECT_EQ(TextOf(shop.PreviewNameText), "RIFLE");
  EXPECT_EQ(TextOf(shop.PreviewPriceText), "PRICE 500 Coins");
  EXPECT_EQ(TextOf(shop.PreviewNameclass), "(no class)") << "a name outside the table keeps the label";
  EXPECT_TRUE(Shown(shop.BuyPreviewButton));
  EXPECT_TRUE(Logged("RIFLE"));

  shop.Preview(shop.Items[1], true);
  EXPECT_EQ(TextOf(shop.PreviewNameText), "AWP");
  EXPECT_EQ(TextOf(shop.PreviewNameclass), "CLASS D") << "AWP in any letter case is Classname[3]";
  EXPECT_FLOAT_EQ(shop.PreviewBars[0].Get()->FillAmount(), 1.0F) << "damage 150 shows a full bar";
  EXPECT_FALSE(Shown(shop.BuyPreviewButton)) << "an owned item offers no buy button";

  shop.Preview(shop.Items[2], false);
  EXPECT_EQ(TextOf(shop.PreviewNameclass), "CLASS D") << "the label keeps its previous text";
}

TEST_F(ShopTest, TheAutomaticPreviewOfTheFirstItemHidesTheBuyButtonWhenItIsOwned) {
  UseContent({Weapon("Rifle", 500), Weapon("Shotgun", 800)}, ShopSettings(true, false));
  ke_DataBase& store = SignIn(5000, "0,0-");
  ke_ShopManager& shop = Open();
  // Nothing was pointed at yet, so this preview comes from start-up itself.
  ASSERT_EQ(shop.infoPreviewData->Name, "Rifle");
  EXPECT_FALSE(Shown(shop.BuyPreviewButton)) << "the player owns it: no second payment";

  // Empties the purchases of the live user. Listing the items again repeats the automatic preview,
  // which now has to offer the button.
  store.LocalUser->ShopData->SetPurchases({});
  shop.InstanceItems();
  EXPECT_TRUE(Shown(shop.BuyPreviewButton));
}

TEST_F(ShopTest, PointingAtARowPreviewsItAsTheRowShowsIt) {
  UseContent(FiveWeapons(), ShopSettings(true, false));
  SignIn(5000, "0,3-");
  ke_ShopManager& shop = Open();
  Step();
  ke_ShopItemRow* sniper = shop.Rows()[3];
  ASSERT_EQ(sniper->Content().Name, "Sniper");
  EXPECT_TRUE(sniper->IsOwned());
  EXPECT_TRUE(Shown(sniper->OwnedMark));
  EXPECT_FALSE(Shown(sniper->BuyPart));
  engine::ui::PointerEventData data;
  // Calls the row's handler directly, so the test does not depend on where the row lies on the
  // canvas.
  sniper->OnPointerEnter(data);
  EXPECT_EQ(TextOf(shop.PreviewNameText), "SNIPER");
  EXPECT_FALSE(Shown(shop.BuyPreviewButton));
  ke_ShopItemRow* shotgun = shop.Rows()[2];
  EXPECT_FALSE(shotgun->IsOwned());
  EXPECT_TRUE(Shown(shotgun->BuyPart));
}

TEST_F(ShopTest, PreviewItemFillsTheBuyWindowAndAnimatesItHome) {
  UseContent(FiveWeapons(), ShopSettings(true, false));
  ke_ShopManager& shop = Open();
  // The resting place that the animation ends at, read after start-up and before any preview moves
  // the window.
  const engine::Vector3 home = shop.defaultPosition;
  shop.PreviewItem(shop.Items[1], {400.0F, 300.0F, 0.0F});
  EXPECT_EQ(TextOf(shop.BuyNameText), "RIFLE");
  EXPECT_EQ(TextOf(shop.BuyPriceText), "500Coins");
  EXPECT_EQ(shop.CurrentPrice, 500);
  EXPECT_TRUE(Shown(shop.BuyWindow));
  // Lets the first animation get under way, so that the next preview has to replace it and not
  // merely follow it.
  Step(3);
  // A second preview restarts from its own origin.
  const engine::Vector3 second{-500.0F, -200.0F, 0.0F};
  shop.PreviewItem(shop.Items[2], second);
  const engine::Vector3 after = shop.BuyWindow.Get()->GetTransform().Position();
  // No frame is stepped after PreviewItem(), so the call itself must make the first move. That
  // move covers Frame * 5 of the way: a frame of 0.02 seconds, for example, would cover a tenth.
  const engine::Vector3 firstStep = second + (home - second) * (Frame * 5.0F);
  EXPECT_NEAR(after.x, firstStep.x, 0.5F);
  EXPECT_NEAR(after.y, firstStep.y, 0.5F);
  EXPECT_EQ(shop.CurrentPrice, 800);
  Step(30);
  EXPECT_EQ(shop.BuyWindow.Get()->GetTransform().Position(), home);
  EXPECT_EQ(shop.BuyWindow.Get()->GetTransform().LocalScale(), (engine::Vector3{1.0F, 1.0F, 1.0F}));
}

TEST_F(ShopTest, TheBuyWindowOpensWhileTheGameIsPaused) {
  UseContent(FiveWeapons(), ShopSettings(true, false));
  ke_ShopManager& shop = Open();
  // With a time scale of 0 the scaled frame time is zero, so the animation only gets home if it
  // runs on unscaled time.
  engine->GetTime().SetTimeScale(0.0F);
  shop.PreviewItem(shop.Items[1], {400.0F, 300.0F, 0.0F});
  Step(30);
  EXPECT_EQ(shop.BuyWindow.Get()->GetTransform().Position(), shop.defaultPosition);
  EXPECT_EQ(shop.BuyWindow.Get()->GetTransform().LocalScale(), (engine::Vector3{1.0F, 1.0F, 1.0F}));
}

TEST_F(ShopTest, ShowCurrentPreviewOpensTheBuyWindowForThePreviewedItem) {
  UseContent(FiveWeapons(), ShopSettings(true, false));
  ke_ShopManager& shop = Open();
  // Start-up has already previewed the first item, so the empty state has to be made by hand.
  shop.infoPreviewData.reset();
  shop.ShowCurrentPreview();
  EXPECT_FALSE(Shown(shop.BuyWindow)) << "nothing previewed: nothing opens";
  shop.Preview(shop.Items[3], false);
  shop.ShowCurrentPreview();
  EXPECT_TRUE(Shown(shop.BuyWindow));
  // Preview() sets the item on the info panel, while previewData is the one the buy window was
  // opened for.
  EXPECT_EQ(shop.previewData->Name, "Sniper");
}

TEST_F(ShopTest, InstanceFindsTheShownWindowOnly) {
  UseContent(FiveWeapons(), ShopSettings(true, false));
  Build();
  EXPECT_EQ(ke_ShopManager::Instance(), nullptr) << "a hidden window is not found";
  // Reuses the window made by Build() above, so the same object goes from hidden to found.
  ke_ShopManager& shop = Open();
  EXPECT_EQ(ke_ShopManager::Instance(), &shop);
}

}  // namespace
}  // namespace rask::testing
