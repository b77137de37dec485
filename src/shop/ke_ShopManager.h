#pragma once
// The shop window of the lobby: the catalogue built from the framework's
// weapon list, listed as rows under a category filter, the preview panel of
// one item (upper-cased name, class label, price, icon, four stat bars), the
// player's inventory, and the buy window that opens animated from the row
// that asked for it.
//
//   ke_ShopManager.cpp          fields, lifecycle, catalogue and listings
//   ke_ShopManager_Preview.cpp  preview panel, class label, buy window
//   ke_ShopManager_Buy.cpp      buying with coins, the coin-pack offer
//
// The catalogue is built once per life of the window; every listing destroys
// its rows and makes new ones from ItemTemplate.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Task.h"
#include "platform/engine/Transform.h"
#include "platform/engine/math/Vector.h"
#include "platform/engine/math_extra/AnimationCurve.h"
#include "platform/engine/ui/Dropdown.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "platform/framework/ke_GunInfo.h"
#include "platform/framework/shop/ke_ShopNotification.h"
#include "shop/ke_ShopData.h"
#include "shop/ke_ShopItemData.h"

namespace rask {

class ke_ShopItemRow;

class ke_ShopManager : public engine::Component {
 public:
  static constexpr const char* OpenBuyWindowTask = "OpenBuyWindow";

  // ---- set by the scene ----
  engine::Ref<engine::GameObject> BuyWindow;
  engine::Ref<engine::GameObject> BuyCoinsWindow;
  engine::Prefab ItemTemplate;  // its root carries a ke_ShopItemRow
  engine::Ref<engine::GameObject> NoCoinsWindow;
  engine::Ref<engine::GameObject> LoadingUI;
  engine::Ref<engine::GameObject> PurchaseAnimationUI;
  engine::Ref<engine::GameObject> BuyPreviewButton;
  engine::Ref<engine::GameObject> InfoPanel;
  engine::Ref<engine::GameObject> ListPanel;  // parent of the rows
  engine::Ref<engine::ui::Image> BuyIconImage;
  engine::Ref<engine::ui::Image> ConfirmationIcon;
  engine::Ref<engine::ui::Text> BuyNameText;
  engine::Ref<engine::ui::Text> BuyPriceText;
  engine::Ref<engine::ui::Text> PreviewNameText;
  engine::Ref<engine::ui::Text> PreviewNameclass;
  engine::Ref<engine::ui::Text> PreviewPriceText;
  engine::Ref<engine::ui::Dropdown> catDropDown;
  // Damage, fire rate, accuracy, weight; each bar's grandparent holds its label.
  std::vector<engine::Ref<engine::ui::Image>> PreviewBars;
  std::vector<engine::Ref<engine::ui::Image>> PreviewIcons;
  std::vector<std::string> Classname;             // four class-label texts
  engine::Ref<ke_ShopNotification> notification;  // optional
  engine::AnimationCurve ScaleCurve = engine::AnimationCurve::Linear(0.0F, 0.0F, 1.0F, 1.0F);

  // ---- state ----
  // Coins still needed for the last refused purchase, -1 for none; shared by
  // the whole game process.
  static std::int32_t& coinremaing();
  std::vector<ke_ShopItemData> Items;
  std::vector<ke_GunInfo> Weapons;
  std::optional<ke_ShopItemData> previewData;
  std::optional<ke_ShopItemData> infoPreviewData;
  std::int32_t CurrentPrice = 0;
  bool bussy = false;
  // The object of BuyWindow, whose layout rectangle the animation moves.
  engine::Ref<engine::GameObject> buyRect;
  engine::Vector3 defaultPosition;
  std::vector<engine::Ref<engine::GameObject>> cacheUI;
  std::optional<ShopVirtualCoins> coinPack;
  ShopItemType sortByType = ShopItemType::None;

  // The window of the loaded scenes (active), found on first use and cached
  // while it lives; none when there is no such window.
  static ke_ShopManager* Instance();

  void BuildData();
  void InstanceItems();
  void ShowInventory();
  void CleanPanel();
  // 0 lists every kind; n lists the kind of categorys[n - 1]. Any other index
  // is ignored with a warning.
  void ChangeCategory(int categoryID);
  void SetUpUI();
  void Preview(const ke_ShopItemData& info, bool isOwned);
  void DisplayWeaponClass();
  void PreviewItem(const ke_ShopItemData& info, engine::Vector3 origin);
  void ShowCurrentPreview();
  engine::Task OpenBuyWindow(engine::Vector3 origin);
  // Fisher-Yates with the game process's random generator.
  static void Shuffle(std::vector<ke_ShopItemData>& list);
  void OnPurchaseFailed() {}

  // ---- buying (ke_ShopManager_Buy.cpp) ----
  // The buy window's confirm button: nothing while a purchase is in flight or
  // nothing is in the buy window; refuses an owned item (warning, nothing
  // sent); with too few coins shows NoCoinsWindow and the shortfall; else
  // ProcessBuy.
  void BuyCurrent();
  // Sends the purchase of previewData at CurrentPrice (SendShopPurchase of
  // ShopPurchaseSteps.h: a task of the data store, so a reply arriving after
  // the shop was closed still updates the user record; item, price and list
  // are taken now, not when the reply comes). bussy and LoadingUI are set
  // until the reply was handled. Empty handle when nothing could be sent.
  engine::TaskHandle ProcessBuy();
  // The end of a purchase request, on the window: the listing and the
  // confirmation after a purchase, then LoadingUI hidden and bussy cleared.
  void FinishPurchase(bool bought);
  void OpenBuyCoinsWindow();
  // A coin-pack entry of the offer, by its index in CoinsPacks (any other
  // index is ignored with a warning). With the payment type Other the app
  // store's purchase of the pack's product starts for the signed-in player.
  void BuyCoinPack(int id);

  // True when the signed-in player owns the item (free items count as owned).
  static bool IsOwned(const ke_ShopItemData& item);
  // The rows shown now, in listing order.
  std::vector<ke_ShopItemRow*> Rows() const;

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Task StartUp();
  // Makes, fills and places the row of Items[index]; at index 0 previews it.
  void AddRow(std::size_t index);
};

}  // namespace rask
