/*
 * Drives two shop widgets through a real engine instead of mocks. The row test builds a small
 * canvas, fills the row with Set, and presses it with simulated clicks, collecting the results
 * through the OnPreview and OnBuy callbacks. The notification test advances engine time by hand to
 * check when a message disappears. Both need an engine and an open scope before they create any
 * object.
 */
#include <gtest/gtest.h>

#include <optional>

#include "platform/engine/Engine.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/UIDriver.h"
#include "platform/engine/ui/UIFactory.h"
#include "platform/framework/shop/ke_ShopItemRow.h"
#include "platform/framework/shop/ke_ShopNotification.h"

namespace rask {
namespace {

using engine::GameObject;
using engine::ui::CreateUIObject;

struct RowScene {
  RowScene() {
    // Covers the whole constructor body, so the row's parts are all assigned before the batch
    // ends.
    engine::Engine::BuildBatch batch(engine);
    GameObject& canvas = engine::ui::CreateCanvas(engine, "Canvas");
    GameObject& object = CreateUIObject(engine, "Row", canvas, {300.0F, 100.0F}, {-200.0F, 0.0F});
    object.AddComponent<engine::ui::Image>();
    row = &object.AddComponent<ke_ShopItemRow>();
    row->NameText = &CreateUIObject(engine, "Name", object).AddComponent<engine::ui::Text>();
    row->PriceText = &CreateUIObject(engine, "Price", object).AddComponent<engine::ui::Text>();
    row->OwnedMark = &CreateUIObject(engine, "Owned", object);
    // The button is a child of this part, so switching BuyPart off for an owned item takes the
    // button with it.
    GameObject& buy = CreateUIObject(engine, "BuyPart", object, {100.0F, 40.0F}, {100.0F, 0.0F});
    row->BuyPart = &buy;
    GameObject& button = CreateUIObject(engine, "BuyButton", buy, {100.0F, 40.0F});
    auto& press = button.AddComponent<engine::ui::Button>();
    press.TargetGraphic = &button.AddComponent<engine::ui::Image>();
    row->BuyButton = &press;
  }
  // Must stay ahead of scope, which is initialised from it; both are ready before the constructor
  // body runs.
  engine::Engine engine;
  engine::Engine::Scope scope{engine};
  ke_ShopItemRow* row = nullptr;
};

TEST(ShopItemRow, ShowsOwnedOrBuyAndReportsPreviewAndBuyPresses) {
  RowScene scene;
  ke_ShopItemRow& row = *scene.row;
  std::optional<bool> previewed;
  std::optional<engine::Vector3> boughtAt;
  row.OnPreview = [&](bool owned) { previewed = owned; };
  row.OnBuy = [&](engine::Vector3 at) { boughtAt = at; };

  row.Set({"Rifle", "Machinegun", 500, nullptr, false});
  EXPECT_EQ(row.NameText.Get()->GetText(), "Rifle");
  EXPECT_EQ(row.PriceText.Get()->GetText(), "500");
  EXPECT_FALSE(row.OwnedMark.Get()->ActiveSelf());
  EXPECT_TRUE(row.BuyPart.Get()->ActiveSelf());

  ASSERT_TRUE(engine::ui::Click(*row.BuyButton.Get()));
  ASSERT_TRUE(boughtAt.has_value());
  EXPECT_EQ(*boughtAt, row.BuyButton.Get()->GetTransform().Position())
      << "the buy window opens from the button";
  // Cleared so that the next check can only be met by the press on the row itself, not by anything
  // the buy press set.
  previewed.reset();

  // The name text sits directly under the row's object, so its parent is the row.
  ASSERT_TRUE(engine::ui::Click(*row.NameText.Get()->GetGameObject().Parent()));
  ASSERT_TRUE(previewed.has_value()) << "a press on the row previews it (no hover on a touch screen)";
  EXPECT_FALSE(*previewed);

  row.Set({"Rifle", "Machinegun", 500, nullptr, true});
  EXPECT_TRUE(row.OwnedMark.Get()->ActiveSelf());
  EXPECT_FALSE(row.BuyPart.Get()->ActiveSelf());
  engine::ui::PointerEventData data;
  // Called directly instead of through a click, to cover the hover path; it must now report the
  // item as owned.
  row.OnPointerEnter(data);
  EXPECT_TRUE(*previewed);
}

TEST(ShopNotification, ShowsATextAndHidesItLater) {
  engine::Engine engine;
  engine::Engine::Scope scope(engine);
  GameObject& holder = engine.CreateGameObject("Notification");
  auto& notification = holder.AddComponent<ke_ShopNotification>();
  GameObject& panel = engine.CreateGameObject("Panel", &holder);
  // Starts hidden, so IsShown can only become true through Show.
  panel.SetActive(false);
  notification.Panel = &panel;
  notification.MessageText = &engine.CreateGameObject("Text", &panel).AddComponent<engine::ui::Text>();

  notification.Show("one\ntwo");
  notification.HideAfter(3.0F);
  EXPECT_TRUE(notification.IsShown());
  EXPECT_EQ(notification.Text(), "one\ntwo");
  engine.Step(2.0F);
  notification.Show("again");
  notification.HideAfter(3.0F);  // replaces the pending hide
  // Time is now 3.5. The first hide was due at 3.0 and the second is due at 2.0 + 3.0 = 5.0, so
  // the message must still be up.
  engine.Step(1.5F);
  EXPECT_TRUE(notification.IsShown()) << "the older hide does not cut the new message short";
  engine.Step(1.5F);
  // The step before ends exactly at 5.0; this small extra one moves clearly past the deadline, so
  // the test does not depend on how the boundary is rounded.
  engine.Step(0.1F);
  EXPECT_FALSE(notification.IsShown());
}

}  // namespace
}  // namespace rask
