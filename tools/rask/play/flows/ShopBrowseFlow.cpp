// "shop-browse": the lobby's shop lists the whole catalogue (shuffled), the
// player picks the first category, points at a listed item to preview it (upper-cased name,
// class label, "PRICE n Coins", the four bars), looks at the inventory and
// closes the shop.

#include <string>

#include "game/lobby/ShopWindow.h"
#include "platform/engine/Input.h"
#include "platform/engine/ui/TextCase.h"
#include "platform/engine/ui/UIDriver.h"
#include "platform/engine/ui/UIFactory.h"
#include "platform/framework/shop/ke_ShopItemRow.h"
#include "shop/ke_ShopManager.h"
#include "tools/rask/play/PlayerSession.h"
#include "tools/rask/play/Steps.h"
#include "tools/rask/play/flows/Flows.h"
#include "tools/rask/play/flows/ShopSteps.h"

namespace rask::play {

namespace {

// Looks the window up again, so a step can call it last, after a choice or a frame has changed the
// listing.
StepResult NoteListing(PlayerSession& player, const char* what) {
  const ke_ShopManager* window = shop::Window();
  if (window == nullptr) return StepResult::Fail("the shop window is not shown");
  player.Note("shop", std::string(what) + ": " + shop::DescribeRows(*window));
  return StepResult::Done();
}

}  // namespace

// The steps build on the listing the one before left behind: Open leaves ALL, the category step
// narrows it, and the preview step picks among the rows shown then. Changing their order changes
// which items can be previewed.
Flow ShopBrowseFlow() {
  Flow flow("shop-browse");
  shop::Open(shop::Into(flow));
  flow.Then(Do("read the catalogue (ALL)", [](PlayerSession& player) {
    const ke_ShopManager* window = shop::Window();
    if (window == nullptr || window->catDropDown.Get() == nullptr) return StepResult::Fail("no shop window");
    const auto& options = window->catDropDown.Get()->Options();
    // The next step takes entry 1 as the first real category, which holds only while ALL is entry
    // 0.
    if (options.empty() || options[0].Text != "ALL") return StepResult::Fail("the first category is not ALL");
    std::string names;
    // Options ALL and Rifles, for example, are noted as "categories: ALL, Rifles".
    for (const auto& option : options) names += (names.empty() ? "" : ", ") + option.Text;
    player.Note("shop", "categories: " + names);
    return NoteListing(player, "ALL");
  }));
  flow.Then(Do("choose the first category", [](PlayerSession& player) {
    ke_ShopManager* window = shop::Window();
    if (window == nullptr || window->catDropDown.Get() == nullptr) return StepResult::Fail("no shop window");
    // With ALL as the sole entry there is no category to choose; the step passes and the preview
    // picks from the full listing.
    if (window->catDropDown.Get()->Options().size() < 2) return StepResult::Done();
    if (!engine::ui::Choose(*window->catDropDown.Get(), 1, player.Config().FrameSeconds)) {
      return StepResult::Fail("the category selector did not take the choice");
    }
    return NoteListing(player, window->catDropDown.Get()->Options()[1].Text.c_str());
  }));
  flow.Then(Do("preview a listed item", [](PlayerSession& player) {
    ke_ShopManager* window = shop::Window();
    if (window == nullptr) return StepResult::Fail("no shop window");
    const auto rows = window->Rows();
    if (rows.empty()) return StepResult::Fail("the category lists nothing");
    // The empty check above keeps this from being a modulo by zero. A draw of 7 over 3 rows picks
    // row 1.
    const std::size_t pick = player.Random()() % rows.size();
    const ke_ShopItemRow* row = rows[pick];
    // Name and price are copied before the frame runs, so the checks below compare with what was
    // listed and do not read the row again.
    const std::string name = row->Content().Name;
    const std::int32_t price = row->Content().Price;
    // The pointer goes over the row (no press: a press there would also
    // reach the lobby's buttons under the shop window).
    const auto* rect = engine::ui::GetRect(row->GetGameObject());
    if (rect == nullptr) return StepResult::Fail("the row has no layout rectangle to point at");
    player.Note("action", "point at " + name);
    player.Engine().GetInput().SetMousePosition(engine::ui::ScreenCenter(*rect));
    // The pointer position takes effect when a frame runs; reading the preview before this step
    // would show the old item.
    player.Engine().Step(player.Config().FrameSeconds);
    const std::string preview = shop::DescribePreview(*window);
    player.Note("shop", "preview: " + preview);
    const auto* shown = window->PreviewNameText.Get();
    // The label shows the name in capitals, so the listed name is converted the same way first. A
    // missing label fails too, reported as an empty text.
    if (shown == nullptr || shown->GetText() != engine::ui::ToUpperText(name)) {
      return StepResult::Fail("the preview shows \"" + (shown != nullptr ? shown->GetText() : "") +
                              "\", not the pressed " + name);
    }
    const auto* priceText = window->PreviewPriceText.Get();
    // The whole text has to match: a price of 1200 must read "PRICE 1200 Coins", without a
    // thousands separator.
    if (priceText == nullptr || priceText->GetText() != "PRICE " + std::to_string(price) + " Coins") {
      return StepResult::Fail("the preview's price does not read PRICE " + std::to_string(price) + " Coins");
    }
    return StepResult::Done();
  }));
  flow.Then(Press(ShopWindowPaths::InventoryButton));
  flow.Then(Do("read the inventory", [](PlayerSession& player) {
    const ke_ShopManager* window = shop::Window();
    if (window == nullptr) return StepResult::Fail("no shop window");
    // One row that is not owned fails the step. An empty inventory passes and is noted without
    // items.
    for (const ke_ShopItemRow* row : window->Rows()) {
      if (!row->IsOwned())
        return StepResult::Fail("the inventory lists " + row->Content().Name + ", not owned");
    }
    return NoteListing(player, "inventory");
  }));
  shop::Close(shop::Into(flow));
  return flow;
}

}  // namespace rask::play
