/*
 * Fills a shop row's widgets from its content and forwards pointer and button events to the
 * callbacks set on it. Set stores the content before it touches the widgets, and Preview reads
 * that stored copy, so it reports the owned flag last shown. A missing widget or callback just
 * skips its part.
 */
#include "platform/framework/shop/ke_ShopItemRow.h"

#include "platform/engine/Transform.h"

namespace rask {

void ke_ShopItemRow::Awake() {
  if (auto* button = BuyButton.Get()) {
    button->onClick.AddListener([row = engine::Ref<ke_ShopItemRow>(*this)] {
      if (ke_ShopItemRow* live = row.Get()) live->Buy();
    });
  }
}

void ke_ShopItemRow::Set(ShopRowContent content) {
  shown = std::move(content);
  if (auto* label = NameText.Get()) label->SetText(shown.Name);
  if (auto* label = KindText.Get()) label->SetText(shown.Kind);
  if (auto* label = PriceText.Get()) label->SetText(std::to_string(shown.Price));
  if (auto* icon = IconImage.Get(); icon != nullptr && shown.Icon) icon->SetSprite(shown.Icon);
  if (auto* mark = OwnedMark.Get()) mark->SetActive(shown.Owned);
  if (auto* buy = BuyPart.Get()) buy->SetActive(!shown.Owned);
}

void ke_ShopItemRow::OnPointerEnter(engine::ui::PointerEventData& /*data*/) { Preview(); }

// A touch screen has no hover: the press is the preview.
void ke_ShopItemRow::OnPointerDown(engine::ui::PointerEventData& /*data*/) { Preview(); }

void ke_ShopItemRow::Preview() {
  if (OnPreview) OnPreview(shown.Owned);
}

void ke_ShopItemRow::Buy() {
  if (!OnBuy) return;
  // The row's own position stands in when there is no buy button.
  engine::Vector3 at = GetTransform().Position();
  if (const auto* button = BuyButton.Get()) at = button->GetTransform().Position();
  OnBuy(at);
}

}  // namespace rask
