#pragma once
// One row of the shop's catalogue, made from the window's row template: the
// item's name, kind, price and icon, and either the owned mark or the buy
// part. The shop window decides what is shown and whether the item is owned;
// the row reports a pointer entering it (a press on a touch screen) and a
// press of its buy button to the actions the window set.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/math/Vector.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/PointerEvents.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/world/Texture.h"

namespace rask {

// What a row shows.
struct ShopRowContent {
  std::string Name;
  std::string Kind;
  std::int32_t Price = 0;
  std::shared_ptr<engine::Sprite> Icon;  // none: the icon image keeps its picture
  bool Owned = false;
};

class ke_ShopItemRow : public engine::Component,
                       public engine::ui::IPointerEnterHandler,
                       public engine::ui::IPointerDownHandler {
 public:
  // ---- set by the template (each optional) ----
  engine::Ref<engine::ui::Text> NameText;
  engine::Ref<engine::ui::Text> KindText;
  engine::Ref<engine::ui::Text> PriceText;
  engine::Ref<engine::ui::Image> IconImage;
  engine::Ref<engine::GameObject> OwnedMark;
  // Holds the price and the buy button; hidden for an owned item.
  engine::Ref<engine::GameObject> BuyPart;
  engine::Ref<engine::ui::Button> BuyButton;

  // ---- set by the shop window ----
  // The pointer entered the row: preview its item, with the owned flag.
  std::function<void(bool owned)> OnPreview;
  // The buy button was pressed; the argument is the button's world position.
  std::function<void(engine::Vector3 buttonPosition)> OnBuy;

  // Shows content: an owned row shows its owned mark instead of its buy part.
  void Set(ShopRowContent content);
  bool IsOwned() const { return shown.Owned; }
  const ShopRowContent& Content() const { return shown; }

  void OnPointerEnter(engine::ui::PointerEventData& data) override;
  void OnPointerDown(engine::ui::PointerEventData& data) override;

 protected:
  void Awake() override;

 private:
  void Preview();
  void Buy();

  ShopRowContent shown;
};

}  // namespace rask
