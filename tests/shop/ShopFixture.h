/*
 * Takes the shop window through a test in a fixed order. UseContent() loads the JSON, SignIn() may
 * add a data store with a logged-in user, and Open() builds the window if no test did so yet,
 * activates it and steps a frame. Build() wires by hand the references that ke_ShopManager works
 * with and leaves the result in window. The reading helpers go through that pointer, so Listed()
 * and CatalogueOrder() may only be called after Build() or Open().
 */
#pragma once
// A stepped engine in a plain lobby with a small shop window built in code:
// a weapon list of the test's own, the shop settings of the test, the rows'
// template, the preview panel with its four labelled bars, the buy window
// and the small windows. The window starts hidden; Open() shows it and runs
// its start-up.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "datastore/ke_DataBase.h"
#include "platform/engine/Resources.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Dropdown.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/UIFactory.h"
#include "platform/framework/ke_GameData.h"
#include "platform/framework/shop/ke_ShopItemRow.h"
#include "platform/framework/shop/ke_ShopNotification.h"
#include "shop/ke_ShopManager.h"
#include "support/SteppedEngineTest.h"

namespace rask::testing {

// A test names only the values it checks and the defaults supply the rest. Each inner brace pair
// starts with a string key, which makes nlohmann::json read the whole list as an object and not as
// an array.
inline nlohmann::json Weapon(std::string name, int price, int damage = 30, float fireRate = 0.2F,
                             int accuracy = 3, int weight = 2, std::string type = "Machinegun") {
  return {{"name", std::move(name)}, {"price", price},         {"damage", damage},
          {"fireRate", fireRate},    {"accuracy", accuracy},   {"weight", weight},
          {"type", std::move(type)}, {"icon", "GunIcons/Test"}};
}

// The order of categorys counts, because the selector puts ALL at option 0: option 1 is
// categorys[0] (Weapons) and option 2 is categorys[1] (Camos). Shuffling is on here, so a test
// that relies on the order of the items must turn randomizeItemsInShop off.
inline nlohmann::json DefaultShopSettings() {
  return {{"ShopPayment", 1},
          {"CoinsPacks",
           {{{"Name", "Small"}, {"ID", "coins_small"}, {"Amount", 1000}, {"Price", 0.99}},
            {{"Name", "Big"}, {"ID", "coins_big"}, {"Amount", 5000}, {"Price", 4.99}}}},
          {"categorys", {{{"Name", "Weapons"}, {"itemType", 0}}, {{"Name", "Camos"}, {"itemType", 1}}}},
          {"ShowFreeItems", true},
          {"randomizeItemsInShop", true}};
}

class ShopTest : public SteppedEngineTest {
 protected:
  ShopTest() { StartInPlainLobby(); }

  // Puts the weapon list and the shop settings in place (before Open()).
  void UseContent(std::vector<nlohmann::json> weapons, nlohmann::json shopSettings = DefaultShopSettings()) {
    // Both resources have to be registered before LoadNow() below.
    engine->GetResources().AddJson("ShopData", std::move(shopSettings));
    engine->GetResources().AddJson("Weapons", {{"Weapons", std::move(weapons)}});
    ke_GameData& gameData = ke_GameData::Of(*engine);
    gameData.LoadNow(*engine);
    // A failing ASSERT leaves only this function. The failure is recorded, but the test body goes
    // on after the call.
    ASSERT_TRUE(gameData.isDataLoaded());
  }

  ke_ShopManager& Build() {
    engine::Engine::BuildBatch batch(*engine);
    engine::GameObject& canvas = engine::ui::CreateCanvas(*engine, "ShopCanvas");
    engine::GameObject& root = engine::ui::CreateUIObject(*engine, "Shop", canvas, {1600.0F, 900.0F});
    // Deactivated before the shop component is added, so that its start-up waits until Open()
    // activates the root.
    root.SetActive(false);
    auto& shop = root.AddComponent<ke_ShopManager>();
    engine::GameObject& list = engine::ui::CreateUIObject(*engine, "List", root, {1000.0F, 600.0F});
    shop.ListPanel = &list;
    // The lambda captures nothing and gets the engine as its parameter, so it can run long after
    // Build() has returned.
    shop.ItemTemplate = engine::Prefab("Row", [](engine::Engine& e) -> engine::GameObject& {
      engine::GameObject& row = e.CreateGameObject("Row");
      auto& rect = row.UseTransform<engine::ui::RectTransform>();
      rect.SetSizeDelta({200.0F, 80.0F});
      // An unusual offset, so that a test can tell a row that kept its template's layout from one
      // that was reset to the origin.
      rect.SetLocalPosition({7.0F, 9.0F, 0.0F});
      row.AddComponent<engine::ui::Image>();
      auto& item = row.AddComponent<ke_ShopItemRow>();
      // The owned mark and the buy part are separate children, because a row shows one or the
      // other depending on whether the player owns the item.
      engine::GameObject& owned = engine::ui::CreateUIObject(e, "Owned", row);
      item.OwnedMark = &owned;
      engine::GameObject& buy =
          engine::ui::CreateUIObject(e, "BuyPart", row, {100.0F, 30.0F}, {0.0F, -20.0F});
      item.BuyPart = &buy;
      engine::GameObject& button = engine::ui::CreateUIObject(e, "BuyButton", buy, {100.0F, 30.0F});
      auto& image = button.AddComponent<engine::ui::Image>();
      auto& press = button.AddComponent<engine::ui::Button>();
      press.TargetGraphic = &image;
      item.BuyButton = &press;
      return row;
    });
    engine::GameObject& info = engine::ui::CreateUIObject(*engine, "Info", root);
    info.SetActive(false);
    shop.InfoPanel = &info;
    shop.PreviewNameText = &Label(info, "Name");
    shop.PreviewNameclass = &Label(info, "Class");
    // A marker text: finding it later proves that Preview() did not write to the label.
    shop.PreviewNameclass.Get()->SetText("(no class)");
    shop.PreviewPriceText = &Label(info, "Price");
    engine::GameObject& icon = engine::ui::CreateUIObject(*engine, "Icon", info);
    shop.PreviewIcons.emplace_back(icon.AddComponent<engine::ui::Image>());
    // This order fixes the indices of PreviewBars: 0 damage, 1 fire rate, 2 accuracy, 3 weight.
    // Tests compare the bars by index, so a reordering here breaks them.
    for (const char* stat : {"Damage", "FireRate", "Accuracy", "Weight"}) {
      engine::GameObject& group = engine::ui::CreateUIObject(*engine, stat, info);
      // The label hangs directly on the group while the bar sits two levels down, inside Frame. A
      // test climbs two parents from the bar to reach the group and its label.
      Label(group, "Label");
      engine::GameObject& frame = engine::ui::CreateUIObject(*engine, "Frame", group);
      engine::GameObject& bar = engine::ui::CreateUIObject(*engine, "Bar", frame);
      auto& image = bar.AddComponent<engine::ui::Image>();
      image.ImageType = engine::ui::Image::Type::Filled;
      image.SetFillAmount(0.0F);
      shop.PreviewBars.emplace_back(image);
    }
    shop.BuyPreviewButton =
        &engine::ui::CreateUIObject(*engine, "BuyButton", info, {100.0F, 40.0F}, {0.0F, -300.0F});
    engine::GameObject& buyWindow = engine::ui::CreateUIObject(*engine, "BuyWindow", root, {600.0F, 400.0F});
    buyWindow.SetActive(false);
    shop.BuyWindow = &buyWindow;
    shop.BuyIconImage =
        &engine::ui::CreateUIObject(*engine, "Icon", buyWindow).AddComponent<engine::ui::Image>();
    shop.BuyNameText = &Label(buyWindow, "Name");
    shop.BuyPriceText = &Label(buyWindow, "Price");
    shop.NoCoinsWindow = &Hidden(root, "NoCoins");
    shop.BuyCoinsWindow = &Hidden(root, "BuyCoins");
    shop.LoadingUI = &Hidden(root, "Loading");
    shop.PurchaseAnimationUI = &Hidden(root, "Purchased");
    shop.ConfirmationIcon =
        &engine::ui::CreateUIObject(*engine, "ConfirmationIcon", root).AddComponent<engine::ui::Image>();
    engine::GameObject& dropdown =
        engine::ui::CreateUIObject(*engine, "Category", root, {300.0F, 40.0F}, {0.0F, 400.0F});
    auto& selector = dropdown.AddComponent<engine::ui::Dropdown>();
    selector.TargetGraphic = &dropdown.AddComponent<engine::ui::Image>();
    shop.catDropDown = &selector;
    // The listener holds a Ref and not a plain reference, so a selection made after the shop is
    // gone finds null and does nothing.
    selector.onValueChanged.AddListener([ref = engine::Ref<ke_ShopManager>(shop)](int option) {
      if (ke_ShopManager* live = ref.Get()) live->ChangeCategory(option);
    });
    // The position is what counts: the preview test expects an AWP to show entry 3, CLASS D.
    shop.Classname = {"CLASS A", "CLASS B", "CLASS C", "CLASS D"};
    engine::GameObject& note = engine::ui::CreateUIObject(*engine, "Notification", root);
    auto& notification = note.AddComponent<ke_ShopNotification>();
    notification.Panel = &Hidden(note, "Panel");
    notification.MessageText = &Label(*notification.Panel.Get(), "Text");
    shop.notification = &notification;
    window = &shop;
    return shop;
  }

  // Shows the window and runs its start-up (game data already loaded).
  ke_ShopManager& Open() {
    // A test may call Build() first to look at the hidden window, and Open() then shows that same
    // one. After a change of engine, window must be set to null, or this would go on using the old
    // engine's object.
    if (window == nullptr) Build();
    window->GetGameObject().SetActive(true);
    Step();
    return *window;
  }

  // Call it before Open() when start-up should see the user. Each purchase is written as kind,
  // comma, item ID and dash: "0,2-" is item 2 among the weapons, which is the Shotgun in
  // FiveWeapons().
  ke_DataBase& SignIn(std::int32_t coins, std::string purchases = {}) {
    auto& store = engine->CreateGameObject("DataBase").AddComponent<ke_DataBase>();
    auto user = std::make_shared<LoginUserInfo>();
    user->LoginName = "buyer";
    user->NickName = "Buyer";
    user->ID = 42;
    user->Coins = coins;
    auto record = UserPurchaseRecord::FromLine(purchases);
    // ASSERT cannot be used in a function that returns a value, so a line that fails to parse is
    // recorded here and the check below keeps Value() from being read.
    EXPECT_TRUE(record) << purchases;
    if (record) user->ShopData = record.Value();
    store.OnLogin(user);
    return store;
  }

  // The names of the listed rows, in listing order.
  std::vector<std::string> Listed() const {
    std::vector<std::string> names;
    for (ke_ShopItemRow* row : window->Rows()) names.push_back(row->Content().Name);
    return names;
  }
  // Reads the catalogue itself and not the rows, so a shuffle can be told apart from a change of
  // the listing.
  std::vector<std::string> CatalogueOrder() const {
    std::vector<std::string> names;
    for (const auto& item : window->Items) names.push_back(item.Name);
    return names;
  }
  // Looks at the object's own active flag only. An active button inside a hidden panel still
  // counts as shown.
  bool Shown(const engine::Ref<engine::GameObject>& object) const {
    return object.Get() != nullptr && object.Get()->ActiveSelf();
  }
  std::string TextOf(const engine::Ref<engine::ui::Text>& label) const {
    return label.Get() != nullptr ? label.Get()->GetText() : "<none>";
  }

  // Not owned: the component belongs to its GameObject in the engine. Null until Build() has run.
  ke_ShopManager* window = nullptr;

 private:
  engine::ui::Text& Label(engine::GameObject& parent, std::string name) {
    return engine::ui::CreateUIObject(*engine, std::move(name), parent).AddComponent<engine::ui::Text>();
  }
  engine::GameObject& Hidden(engine::GameObject& parent, std::string name) {
    engine::GameObject& object = engine::ui::CreateUIObject(*engine, std::move(name), parent);
    object.SetActive(false);
    return object;
  }
};

}  // namespace rask::testing
