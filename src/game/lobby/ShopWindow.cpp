// The shop window of the lobby and its item row template.

#include "game/lobby/ShopWindow.h"

#include "game/widgets/SceneWidgets.h"
#include "platform/engine/math_extra/AnimationCurve.h"
#include "platform/engine/ui/Dropdown.h"
#include "platform/engine/ui/GridLayout.h"
#include "platform/engine/ui/UIFactory.h"
#include "platform/framework/shop/ke_ShopItemRow.h"
#include "platform/framework/shop/ke_ShopNotification.h"
#include "shop/Nocoin.h"
#include "shop/ShopStoreLink.h"
#include "shop/coinPackRecommend.h"
#include "shop/ke_ShopManager.h"

namespace rask {

namespace {

using engine::Engine;
using engine::GameObject;
using engine::Vector2;

constexpr Vector2 WindowSize{1600.0F, 900.0F};
// Four cells of 240 need 960 of the 1000 width, and seven rows of 90 need 630 of the 640 height,
// before any spacing. A larger RowSize or another column needs a larger list.
constexpr Vector2 ListSize{1000.0F, 640.0F};
constexpr Vector2 RowSize{240.0F, 90.0F};
// The windows that open over the shop sit on its right, beside the list: the
// lobby's click reporting counts every button under a press, so none of
// their buttons may lie over a row's Buy button.
constexpr Vector2 PopupAt{540.0F, 0.0F};
// Two of these at x -100 and 100 cover -190 to -10 and 10 to 190, which leaves a gap of 20 and
// fits a window 440 wide.
constexpr Vector2 PopupButton{180.0F, 56.0F};

// The handler keeps a Ref instead of a plain reference, so a press after the object is destroyed
// does nothing.
std::function<void()> Hide(GameObject& object) {
  return [window = engine::Ref<GameObject>(object)] {
    if (GameObject* shown = window.Get()) shown->SetActive(false);
  };
}

engine::Prefab ItemRowTemplate() {
  // The builder captures nothing and takes the engine as an argument, so the template stays usable
  // after this function returns.
  return engine::Prefab("ShopItemRow", [](Engine& engine) -> GameObject& {
    GameObject& root = engine.CreateGameObject("Item");
    auto& rect = root.UseTransform<engine::ui::RectTransform>();
    // Both anchors are at one point, the centre, so the size delta below is the row's own size and
    // does not depend on the parent.
    rect.SetAnchors({0.5F, 0.5F}, {0.5F, 0.5F});
    rect.SetSizeDelta(RowSize);
    auto& hit = root.AddComponent<engine::ui::Image>();
    // Makes the full area of the row react to the pointer, not just its Buy button.
    hit.RaycastTarget = true;
    auto& row = root.AddComponent<ke_ShopItemRow>();
    row.NameText = &scene::Label(engine, "Name", root, {0.0F, 30.0F}, {}, {RowSize.x, 32.0F});
    row.KindText = &scene::Label(engine, "Kind", root, {0.0F, 0.0F}, {}, {RowSize.x, 28.0F});
    row.IconImage = &scene::Cover(engine, "Icon", root, {64.0F, 32.0F}, false);
    // The owned mark and the buy part lie on the same spot at y -30. A new row starts with the
    // mark hidden and the buy part shown, and showing both at once would print one over the other.
    GameObject& owned = scene::Group(engine, "Owned", root, {RowSize.x, 32.0F}, {0.0F, -30.0F}, false);
    scene::Label(engine, "Text", owned, {}, "OWNED", {RowSize.x, 32.0F});
    row.OwnedMark = &owned;
    GameObject& buy = scene::Group(engine, "BuyPart", root, {RowSize.x, 32.0F}, {0.0F, -30.0F});
    row.PriceText = &scene::Label(engine, "Price", buy, {-60.0F, 0.0F}, {}, {110.0F, 32.0F});
    // Created without a handler: the row component receives the button itself and is the place to
    // attach one.
    row.BuyButton = &scene::Button(engine, "BuyButton", buy, {60.0F, 0.0F}, "Buy", {}, {110.0F, 32.0F});
    row.BuyPart = &buy;
    return root;
  });
}

// A bar with its label: the label sits on the bar's grandparent.
engine::ui::Image& StatBar(Engine& engine, GameObject& info, const char* name, float y) {
  GameObject& stat = scene::Group(engine, name, info, {420.0F, 40.0F}, {0.0F, y});
  scene::Label(engine, "Label", stat, {-120.0F, 0.0F}, {}, {160.0F, 40.0F});
  // The frame is the level that puts the label on the bar's grandparent. Without it the bar would
  // hang directly on the stat group, and code climbing two levels would end up at the info panel.
  GameObject& frame = scene::Group(engine, "Frame", stat, {220.0F, 24.0F}, {90.0F, 0.0F});
  auto& bar = scene::Cover(engine, "Bar", frame, {220.0F, 24.0F}, false);
  // Filled lets the bar show a share of its width through its fill amount, with no change to its
  // size.
  bar.ImageType = engine::ui::Image::Type::Filled;
  return bar;
}

void BuildCatalogue(Engine& engine, GameObject& window, ke_ShopManager& shop) {
  // Covers x -760 to 240. The popups, 440 wide around x 540, start at 320, which keeps their
  // buttons off the rows.
  GameObject& list = scene::Group(engine, "List", window, ListSize, {-260.0F, -60.0F});
  auto& grid = list.AddComponent<engine::ui::GridLayout>();
  grid.CellSize = RowSize;
  grid.Columns = 4;
  shop.ListPanel = &list;
  shop.ItemTemplate = ItemRowTemplate();

  // The three controls above the list share y 340 and end at about 316, while the list begins at
  // 260. From left to right they cover -710 to -410, -380 to -140 and -100 to 140.
  GameObject& category =
      engine::ui::CreateUIObject(engine, "Category", window, {300.0F, 48.0F}, {-560.0F, 340.0F});
  auto& image = category.AddComponent<engine::ui::Image>();
  auto& dropdown = category.AddComponent<engine::ui::Dropdown>();
  dropdown.TargetGraphic = &image;
  dropdown.CaptionText = &scene::Label(engine, "Caption", category, {}, {}, {300.0F, 48.0F});
  // The listener goes through a Ref, so a change of option after the shop is destroyed is ignored.
  dropdown.onValueChanged.AddListener([ref = engine::Ref<ke_ShopManager>(shop)](int option) {
    if (ke_ShopManager* live = ref.Get()) live->ChangeCategory(option);
  });
  shop.catDropDown = &dropdown;
  scene::Button(engine, "InventoryButton", window, {-260.0F, 340.0F}, "Inventory",
                scene::Call(shop, &ke_ShopManager::ShowInventory), {240.0F, 48.0F});
  scene::Button(engine, "CoinsButton", window, {20.0F, 340.0F}, "Get coins",
                scene::Call(shop, &ke_ShopManager::OpenBuyCoinsWindow), {240.0F, 48.0F});
}

void BuildInfo(Engine& engine, GameObject& window, ke_ShopManager& shop) {
  // Takes the same column as the popups, x 310 to 770, so an open popup covers part of it but the
  // list stays free.
  GameObject& info = scene::Group(engine, "Info", window, {460.0F, 700.0F}, {540.0F, -40.0F}, false);
  shop.InfoPanel = &info;
  shop.PreviewNameText = &scene::Label(engine, "Name", info, {0.0F, 300.0F}, {}, {440.0F, 48.0F});
  shop.PreviewNameclass = &scene::Label(engine, "Class", info, {0.0F, 250.0F}, {}, {440.0F, 40.0F});
  shop.PreviewPriceText = &scene::Label(engine, "Price", info, {0.0F, 200.0F}, {}, {440.0F, 40.0F});
  GameObject& icons = scene::Group(engine, "Icons", info, {256.0F, 128.0F}, {0.0F, 80.0F});
  shop.PreviewIcons.emplace_back(scene::Cover(engine, "WeaponIcon", icons, {256.0F, 128.0F}, false));
  // The order of these calls fixes the index of each bar: 0 is Damage, 1 FireRate, 2 Accuracy and
  // 3 Weight. Code that fills PreviewBars by index depends on it, so a new bar belongs at the end.
  shop.PreviewBars.emplace_back(StatBar(engine, info, "Damage", -40.0F));
  shop.PreviewBars.emplace_back(StatBar(engine, info, "FireRate", -90.0F));
  shop.PreviewBars.emplace_back(StatBar(engine, info, "Accuracy", -140.0F));
  shop.PreviewBars.emplace_back(StatBar(engine, info, "Weight", -190.0F));
  // Bound to ShowCurrentPreview and not to BuyCurrent, which is bound to the Confirm button of the
  // buy window.
  auto& buy = scene::Button(engine, "BuyButton", info, {0.0F, -290.0F}, "Buy",
                            scene::Call(shop, &ke_ShopManager::ShowCurrentPreview), {240.0F, 56.0F});
  shop.BuyPreviewButton = &buy.GetGameObject();
}

void BuildBuyWindow(Engine& engine, GameObject& root, ke_ShopManager& shop) {
  GameObject& window = scene::Group(engine, "BuyWindow", root, {440.0F, 420.0F}, PopupAt, false);
  scene::Cover(engine, "Background", window, {440.0F, 420.0F}, true);
  shop.BuyWindow = &window;
  shop.BuyIconImage = &scene::Cover(engine, "Icon", window, {256.0F, 128.0F}, false);
  // Cover takes no position, so the icon is moved up afterwards. Get() has a value here because
  // the line above has just set it.
  shop.BuyIconImage.Get()->GetGameObject().GetTransform().SetLocalPosition({0.0F, 100.0F, 0.0F});
  shop.BuyNameText = &scene::Label(engine, "Name", window, {0.0F, -10.0F}, {}, {420.0F, 48.0F});
  shop.BuyPriceText = &scene::Label(engine, "Price", window, {0.0F, -60.0F}, {}, {420.0F, 40.0F});
  scene::Button(engine, "ConfirmButton", window, {-100.0F, -150.0F}, "Confirm",
                scene::Call(shop, &ke_ShopManager::BuyCurrent), PopupButton);
  scene::Button(engine, "CloseButton", window, {100.0F, -150.0F}, "Close", Hide(window), PopupButton);
}

void BuildSmallWindows(Engine& engine, GameObject& root, ke_ShopManager& shop) {
  GameObject& noCoins = scene::Group(engine, "NoCoins", root, {440.0F, 300.0F}, PopupAt, false);
  scene::Cover(engine, "Background", noCoins, {440.0F, 300.0F}, true);
  noCoins.AddComponent<Nocoin>().nocoin =
      &scene::Label(engine, "Message", noCoins, {0.0F, 60.0F}, {}, {420.0F, 48.0F});
  scene::Button(
      engine, "BuyCoinsButton", noCoins, {-100.0F, -80.0F}, "Get coins",
      [window = engine::Ref<GameObject>(noCoins), ref = engine::Ref<ke_ShopManager>(shop)] {
        // This window closes before the coin window opens, as both are placed at PopupAt and would
        // overlap.
        if (GameObject* shown = window.Get()) shown->SetActive(false);
        if (ke_ShopManager* live = ref.Get()) live->OpenBuyCoinsWindow();
      },
      PopupButton);
  scene::Button(engine, "CloseButton", noCoins, {100.0F, -80.0F}, "Close", Hide(noCoins), PopupButton);
  shop.NoCoinsWindow = &noCoins;

  GameObject& coins = scene::Group(engine, "BuyCoins", root, {440.0F, 640.0F}, PopupAt, false);
  scene::Cover(engine, "Background", coins, {440.0F, 640.0F}, true);
  auto& recommend = coins.AddComponent<coinPackRecommend>();
  const ke_ShopData* data = ke_ShopData::Instance();
  // Four slots are built whatever the shop data holds; a slot past the end of CoinsPacks gets
  // empty texts. With two packs, slots 2 and 3 have no name or price.
  for (int i = 0; i < 4; ++i) {
    const std::string name = "Pack" + std::to_string(i);
    GameObject& pack =
        scene::Group(engine, name, coins, {420.0F, 110.0F}, {0.0F, 230.0F - 120.0F * static_cast<float>(i)});
    const bool authored = data != nullptr && static_cast<std::size_t>(i) < data->CoinsPacks.size();
    const ShopVirtualCoins* coinsPack = authored ? &data->CoinsPacks[static_cast<std::size_t>(i)] : nullptr;
    // Name and price are read once, while the window is built, so later changes to the packs do
    // not reach these labels.
    scene::Label(engine, "Name", pack, {-100.0F, 20.0F}, coinsPack != nullptr ? coinsPack->Name : "",
                 {200.0F, 40.0F});
    scene::Label(engine, "Price", pack, {-100.0F, -20.0F},
                 coinsPack != nullptr ? coinsPack->PriceString() : "", {200.0F, 40.0F});
    scene::Button(engine, "BuyButton", pack, {110.0F, 0.0F}, "Buy",
                  [ref = engine::Ref<ke_ShopManager>(shop), i] {
                    if (ke_ShopManager* live = ref.Get()) live->BuyCoinPack(i);
                  },
                  {200.0F, 56.0F});
    // Maps the slot number to the four separate fields. The loop bound and this list must stay the
    // same length, or the index runs past the end.
    engine::Ref<GameObject>* entries[] = {&recommend.a1, &recommend.a2, &recommend.a3, &recommend.a4};
    *entries[i] = &pack;
  }
  // Hide would not be enough here: SetsizeInitial has to run as well, and it does so while the
  // window is still active.
  scene::Button(engine, "CloseButton", coins, {0.0F, -250.0F}, "Close",
                [window = engine::Ref<GameObject>(coins), ref = engine::Ref<coinPackRecommend>(recommend)] {
                  if (coinPackRecommend* live = ref.Get()) live->SetsizeInitial();
                  if (GameObject* shown = window.Get()) shown->SetActive(false);
                },
                {240.0F, 56.0F});
  shop.BuyCoinsWindow = &coins;

  // Has no button, so the player cannot dismiss it; whoever shows it through LoadingUI must also
  // hide it.
  GameObject& loading = scene::Group(engine, "Loading", root, {300.0F, 100.0F}, {}, false);
  scene::Label(engine, "Text", loading, {}, "Loading...", {300.0F, 48.0F});
  shop.LoadingUI = &loading;

  GameObject& purchased = scene::Group(engine, "Purchased", root, {440.0F, 360.0F}, PopupAt, false);
  scene::Cover(engine, "Background", purchased, {440.0F, 360.0F}, true);
  shop.ConfirmationIcon = &scene::Cover(engine, "Icon", purchased, {256.0F, 128.0F}, false);
  scene::Label(engine, "Message", purchased, {0.0F, -60.0F}, "Purchase complete!", {420.0F, 48.0F});
  scene::Button(engine, "OkButton", purchased, {0.0F, -130.0F}, "OK", Hide(purchased), {240.0F, 56.0F});
  shop.PurchaseAnimationUI = &purchased;

  // The holder stays active and just its panel is hidden, so the notification component is not
  // switched off with its message.
  GameObject& holder = scene::Group(engine, "Notification", root, {700.0F, 160.0F}, {0.0F, 360.0F});
  auto& notification = holder.AddComponent<ke_ShopNotification>();
  GameObject& panel = scene::Group(engine, "Panel", holder, {700.0F, 160.0F}, {}, false);
  scene::Cover(engine, "Background", panel, {700.0F, 160.0F}, false);
  notification.MessageText = &scene::Label(engine, "Text", panel, {}, {}, {680.0F, 140.0F});
  notification.Panel = &panel;
  shop.notification = &notification;
}

}  // namespace

std::string ShopRowPath(int index) {
  // Index 3 gives the list's path followed by "/Item3".
  return std::string(ShopWindowPaths::List) + "/Item" + std::to_string(index);
}

void BuildShopWindow(Engine& engine, GameObject& canvas) {
  // Placed on the canvas and not on the shop root, which starts hidden and would take the
  // component with it.
  canvas.AddComponent<ShopStoreLink>();
  GameObject& root = scene::Group(engine, "Shop", canvas, WindowSize, {}, false);
  auto& shop = root.AddComponent<ke_ShopManager>();
  // The order counts: a class is found by its position in this list, so "SNIPER" is 3.
  shop.Classname = {"ASSAULT", "SUPPORT", "RECON", "SNIPER"};
  shop.ScaleCurve = engine::AnimationCurve::EaseInOut(0.0F, 0.0F, 1.0F, 1.0F);
  GameObject& window = scene::Group(engine, "Window", root, WindowSize);
  scene::Cover(engine, "Background", window, WindowSize, true);
  scene::Label(engine, "Title", window, {0.0F, 410.0F}, "SHOP");
  // Hides the root, and with it the main window and every popup below it.
  scene::Button(engine, "CloseButton", window, {680.0F, 400.0F}, "Close", Hide(root), {200.0F, 56.0F});
  BuildCatalogue(engine, window, shop);
  BuildInfo(engine, window, shop);
  // The popups hang on the root beside the main window, not inside it, and are built after it
  // because they open over it.
  BuildBuyWindow(engine, root, shop);
  BuildSmallWindows(engine, root, shop);
}

void OpenShop(Engine& engine) {
  // Find reaches active objects only, and the shop is hidden until this call. So the search goes
  // to the active canvas first and then to its child. Without a lobby canvas nothing happens.
  if (GameObject* shop = engine.Find("LobbyCanvas")) {
    if (GameObject* root = shop->FindChild("Shop")) root->SetActive(true);
  }
}

}  // namespace rask
