// The preview panel, the class label and the animated buy window.

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/ui/TextCase.h"
#include "shop/ke_ShopManager.h"

namespace rask {

namespace {

// Class labels by upper-cased weapon name: the index into Classname.
constexpr std::array<std::pair<std::string_view, std::size_t>, 22> WeaponClasses = {{
    {"K&M SUB-MACHINE GUN", 0},
    {"P92", 0},
    {"XM1014", 1},
    {"GRENADE", 1},
    {"MARSHAL", 0},
    {"KNIFE", 0},
    {"MOLOTOV", 0},
    {"M79 GRENADE LAUNCHER", 0},
    {"HK-416", 2},
    {"M16A4", 1},
    {"FNH FN2000", 2},
    {"AXE", 1},
    {"M67 GRENADE", 1},
    {"ASP PISTOL", 2},
    {"VZ. 50", 1},
    {"KATTA", 0},
    {"NAVY KNIFE", 1},
    {"S1897", 2},
    {"AWP", 3},
    {"TOMMYGUN", 2},
    {"KRATOS AXE", 2},
    {"M203 GRENADE GUN", 3},
}};

// Same order as the fills array in Preview, which pairs label, value and bar by index.
constexpr std::array<std::string_view, 4> BarLabels = {"DAMAGE:", "FIRE RATE:", "ACCURACY:", "WEIGHT:"};

void SetLabel(const engine::Ref<engine::ui::Text>& label, std::string text) {
  if (auto* shown = label.Get()) shown->SetText(std::move(text));
}

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (auto* target = object.Get()) target->SetActive(shown);
}

// The bar's label: the first text at or below the bar's grandparent.
engine::ui::Text* BarLabel(const engine::ui::Image& bar) {
  // A bar with fewer than two ancestors has no label; Preview then skips the text but still fills
  // the bar.
  engine::GameObject* parent = bar.GetGameObject().Parent();
  engine::GameObject* grandparent = parent != nullptr ? parent->Parent() : nullptr;
  return grandparent != nullptr ? grandparent->GetComponentInChildren<engine::ui::Text>(true) : nullptr;
}

}  // namespace

// Fills the info panel and keeps the item in infoPreviewData. That is not yet the item to buy:
// ShowCurrentPreview passes it to PreviewItem, which sets previewData.
void ke_ShopManager::Preview(const ke_ShopItemData& info, bool isOwned) {
  // Every icon is hidden first, because only a weapon turns one on again; another item type would
  // otherwise show the last weapon's picture.
  for (const auto& icon : PreviewIcons) {
    if (auto* image = icon.Get()) image->GetGameObject().SetActive(false);
  }
  SetShown(InfoPanel, true);
  infoPreviewData = info;
  const std::string name = engine::ui::ToUpperText(info.Name);
  // Must come before DisplayWeaponClass, which reads the upper-cased name back from this label.
  SetLabel(PreviewNameText, name);
  GetEngine().GetLog().Info(name);
  DisplayWeaponClass();
  SetLabel(PreviewPriceText, "PRICE " + std::to_string(info.Price) + " Coins");

  if (info.Type == ShopItemType::Weapon) {
    if (!PreviewIcons.empty()) {
      if (auto* icon = PreviewIcons[0].Get()) {
        icon->GetGameObject().SetActive(true);
        icon->SetSprite(info.GunInfo.GunIcon);
      }
    }
    const ke_GunInfo& gun = info.GunInfo;
    // Scales the gun's values to bar lengths: damage 35 gives 0.35, accuracy 4 gives 0.8 and
    // weight 2 gives 0.5, while the fire rate is used as it is. The casts come before the
    // divisions so that no fraction is lost.
    const std::array<float, 4> fills = {static_cast<float>(gun.Damage) / 100.0F, gun.FireRate,
                                        static_cast<float>(gun.Accuracy) / 5.0F,
                                        static_cast<float>(gun.Weight) * 0.25F};
    for (std::size_t i = 0; i < fills.size() && i < PreviewBars.size(); ++i) {
      engine::ui::Image* bar = PreviewBars[i].Get();
      if (bar == nullptr) continue;
      if (engine::ui::Text* label = BarLabel(*bar)) label->SetText(std::string(BarLabels[i]));
      bar->SetFillAmount(fills[i]);
    }
  }
  SetShown(BuyPreviewButton, !isOwned);
}

void ke_ShopManager::DisplayWeaponClass() {
  const auto* name = PreviewNameText.Get();
  if (name == nullptr) return;
  const auto match = std::find_if(WeaponClasses.begin(), WeaponClasses.end(),
                                  [&](const auto& entry) { return entry.first == name->GetText(); });
  if (match == WeaponClasses.end()) return;
  // The table reaches index 3 (AWP), so Classname needs four entries; a shorter list is logged
  // instead of read past its end.
  if (match->second >= Classname.size()) {
    GetEngine().GetLog().Warning("Shop: no class label " + std::to_string(match->second));
    return;
  }
  SetLabel(PreviewNameclass, Classname[match->second]);
}

// Makes the item the one to buy and opens the buy window from origin. previewData and CurrentPrice
// are set together because ProcessBuy sends both.
void ke_ShopManager::PreviewItem(const ke_ShopItemData& info, engine::Vector3 origin) {
  if (info.Type == ShopItemType::Weapon) {
    // FinishPurchase later copies this sprite to the confirmation.
    if (auto* icon = BuyIconImage.Get()) icon->SetSprite(info.GunInfo.GunIcon);
  }
  SetLabel(BuyNameText, engine::ui::ToUpperText(info.Name));
  SetLabel(BuyPriceText, std::to_string(info.Price) + "Coins");
  previewData = info;
  CurrentPrice = info.Price;
  // Switched off and on again, so that a window already open is activated anew for the new item.
  SetShown(BuyWindow, false);
  SetShown(BuyWindow, true);
  StartTask(OpenBuyWindowTask, OpenBuyWindow(origin), engine::TaskStart::Restart);
}

void ke_ShopManager::ShowCurrentPreview() {
  if (!infoPreviewData) return;
  engine::Vector3 origin;
  if (const auto* button = BuyPreviewButton.Get()) {
    origin = button->GetTransform().Position();
  }
  PreviewItem(*infoPreviewData, origin);
}

// Grows the window from origin to its default position in about 0.2 seconds, since progress runs
// at five times real time: a frame of 0.05 s adds 0.25, so four frames reach 1. The origin is
// taken by value because the coroutine outlives the call that started it.
engine::Task ke_ShopManager::OpenBuyWindow(engine::Vector3 origin) {
  engine::Engine& engine = GetEngine();
  float d = 0.0F;
  if (auto* rect = buyRect.Get()) {
    rect->GetTransform().SetLocalScale({0.0F, 0.0F, 0.0F});
    rect->GetTransform().SetPosition(origin);
  }
  while (true) {
    // Real frame time: the buy window opens also while the game is paused
    // (time scale 0).
    d += engine.GetTime().UnscaledDeltaTime() * 5.0F;
    // Looked up again on each pass, as the object may have gone while the task waited for the next
    // frame.
    if (auto* rect = buyRect.Get()) {
      const float scale = ScaleCurve.Evaluate(d);
      rect->GetTransform().SetLocalScale({scale, scale, scale});
      // A long frame can push d past 1, say to 1.2; the clamp makes the window stop at
      // defaultPosition instead of overshooting it.
      const float t = std::clamp(d, 0.0F, 1.0F);
      rect->GetTransform().SetPosition(origin + (defaultPosition - origin) * t);
    }
    co_await engine::NextFrame();
    // Tested after the wait, so the final size and position get a frame of their own before the
    // task ends.
    if (d >= 1.0F) break;
  }
}

}  // namespace rask
