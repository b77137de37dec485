// The shop's buying flows: "shop-buy" (a weapon bought with coins, owned and
// paid for after the next sign-in too), "shop-no-coins" (the shortfall and
// the recommended pack), "coin-pack" (a pack through the local app store,
// then an item that was too dear) and "shop-guest" (a guest is refused).

#include <algorithm>
#include <limits>
#include <memory>
#include <string>

#include "datastore/ke_DataBase.h"
#include "game/LoginScene.h"
#include "game/lobby/LobbyScene.h"
#include "game/lobby/ShopWindow.h"
#include "platform/engine/ui/UIDriver.h"
#include "platform/framework/shop/ke_ShopItemRow.h"
#include "platform/sdk/AppStore.h"
#include "shop/ke_ShopData.h"
#include "shop/ke_ShopManager.h"
#include "tools/rask/play/PlayMetrics.h"
#include "tools/rask/play/PlayerSession.h"
#include "tools/rask/play/Steps.h"
#include "tools/rask/play/flows/Flows.h"
#include "tools/rask/play/flows/LoginSteps.h"
#include "tools/rask/play/flows/ShopSteps.h"

namespace rask::play {

namespace {

using Paths = ShopWindowPaths;

// The cheapest item not owned whose price lies in (above, upTo]; empty when none.
std::string CheapestUnowned(std::int32_t above, std::int32_t upTo) {
  const ke_ShopManager* window = shop::Window();
  if (window == nullptr) return {};
  const ke_ShopItemData* best = nullptr;
  // Searches the window's Items, not its rows, so the category on show does not limit the choice.
  for (const ke_ShopItemData& item : window->Items) {
    // With above 0 and upTo 500, a free item is left out and one at exactly 500 is kept. Without a
    // user record Coins() is -1, so a search from 0 up to the coins finds nothing.
    if (item.Price <= above || item.Price > upTo || ke_ShopManager::IsOwned(item)) continue;
    // The strict comparison keeps the earlier item when two cost the same.
    if (best == nullptr || item.Price < best->Price) best = &item;
  }
  return best != nullptr ? best->Name : std::string();
}

// Chooses an item for a later step; fails the flow when there is none.
StepPtr Choose(std::string description, std::shared_ptr<std::string> chosen,
               std::function<std::string()> pick) {
  // The pick runs with the step, not while the flow is built, so it sees the loaded catalogue and
  // the coins of that moment. Later steps hold the same string and read the name from it.
  return Do(std::move(description), [chosen, pick = std::move(pick)](PlayerSession& player) {
    *chosen = pick();
    if (chosen->empty())
      return StepResult::Fail("no item fits (" + std::to_string(shop::Coins()) + " coins)");
    player.Note("shop", "chose " + *chosen);
    return StepResult::Done();
  });
}

// Expects the login scene with a signed-in player, so it follows AwaitSignedIn after a restart.
void EnterLobby(Flow& flow) {
  flow.Then(Press(LoginScenePaths::ContinueButton));
  flow.Then(WaitForObject(LobbyScenePaths::ShopButton, login::ServerWait));
}

}  // namespace

// Buys the cheapest weapon the player can afford, then restarts the game and checks that the item
// and the balance survived. The nickname serves to recognise the automatic sign-in after the
// restart.
Flow ShopBuyFlow(const std::string& nickName) {
  Flow flow("shop-buy");
  // The steps run after this function has returned, so values passed between them live in shared
  // pointers that the lambdas copy.
  auto chosen = std::make_shared<std::string>();
  auto expectedCoins = std::make_shared<std::int32_t>(0);
  shop::Open(shop::Into(flow));
  flow.Then(Choose("choose an affordable weapon", chosen, [] { return CheapestUnowned(0, shop::Coins()); }));
  flow.Then(shop::PressRowBuy(chosen));
  shop::ConfirmPurchase(shop::Into(flow), chosen);
  // Taken after ConfirmPurchase, so this is the balance with the price already deducted, and
  // before the restart that it is compared across.
  flow.Then(Do("remember the coins", [expectedCoins](PlayerSession&) {
    *expectedCoins = shop::Coins();
    return StepResult::Done();
  }));
  shop::Close(shop::Into(flow));
  // The server kept it: after the next sign-in the item is owned and the
  // coins are lower.
  flow.Then(RestartGame());
  login::AwaitSignedIn(flow, nickName);
  EnterLobby(flow);
  shop::Open(shop::Into(flow));
  flow.Then(Do("the next sign-in shows the purchase", [chosen, expectedCoins](PlayerSession& player) {
    const ke_ShopManager* window = shop::Window();
    const ke_ShopItemRow* row = window != nullptr ? shop::RowOf(*window, *chosen) : nullptr;
    // A missing window, an unlisted item and a row not marked as owned all end here.
    if (row == nullptr || !row->IsOwned()) return StepResult::Fail(*chosen + " is not owned after sign-in");
    if (shop::Coins() != *expectedCoins) {
      return StepResult::Fail("the coins after sign-in are " + std::to_string(shop::Coins()) + ", not " +
                              std::to_string(*expectedCoins));
    }
    player.Note("shop", "after sign-in: " + *chosen + " OWNED, " + std::to_string(shop::Coins()) + " coins");
    return StepResult::Done();
  }));
  shop::Close(shop::Into(flow));
  return flow;
}

// Tries to buy something too dear, checks the shortfall the shop reports, and follows its link to
// the coin packs, where one pack should stand out.
Flow ShopNoCoinsFlow() {
  Flow flow("shop-no-coins");
  auto chosen = std::make_shared<std::string>();
  shop::Open(shop::Into(flow));
  // The offer has been seen once, so its recommendation is running.
  flow.Then(Press(Paths::CoinsButton));
  flow.Then(Press(Paths::BuyCoinsClose));
  // The lower bound is exclusive: with 300 coins an item at 300 is affordable and passed over, and
  // the search starts at 301. The upper bound is the largest int32, so no price is too high.
  flow.Then(Choose("choose a weapon above the coins", chosen,
                   [] { return CheapestUnowned(shop::Coins(), std::numeric_limits<std::int32_t>::max()); }));
  flow.Then(shop::PressRowBuy(chosen));
  flow.Then(WaitForObject(Paths::NoCoinsMessage));
  flow.Then(WaitUntil("the shortfall is shown", [chosen](PlayerSession& player) {
    const ke_ShopManager* window = shop::Window();
    if (window == nullptr) return false;
    const auto it = std::find_if(window->Items.begin(), window->Items.end(),
                                 [&](const ke_ShopItemData& item) { return item.Name == *chosen; });
    if (it == window->Items.end()) return false;
    // With 300 coins and a price of 800 this expects "500 COINS STILL NEEDED". The bold tags are
    // part of the compared text.
    const std::string expected =
        "<b>" + std::to_string(it->Price - shop::Coins()) + " COINS STILL NEEDED</b>";
    // A different text means waiting on, not failing, so the message may take some frames to fill
    // in.
    if (TextAt(player.Engine(), Paths::NoCoinsMessage) != expected) return false;
    player.Note("shop", "no coins: " + expected);
    return true;
  }));
  flow.Then(Press(Paths::NoCoinsBuyCoins));
  flow.Then(WaitUntil("the covering pack is enlarged", [](PlayerSession& player) {
    std::string scales;
    int enlarged = -1;
    for (int i = 0; i < 4; ++i) {
      engine::GameObject* pack =
          FindActive(player.Engine(), std::string(Paths::BuyCoins) + "/Pack" + std::to_string(i));
      // A pack that is not active yet keeps the step waiting.
      if (pack == nullptr) return false;
      // The enlarged pack is the one at exactly full scale, so a size in between does not count.
      // If several are at 1, the last index is noted.
      if (pack->GetTransform().LocalScale().x == 1.0F) enlarged = i;
    }
    if (enlarged < 0) return false;
    player.Note("shop", "recommended pack: Pack" + std::to_string(enlarged));
    return true;
  }));
  flow.Then(Press(Paths::BuyCoinsClose));
  shop::Close(shop::Into(flow));
  return flow;
}

// Buys a coin pack and then spends the coins on an item that was out of reach before. The first
// step decides whether the game can take such a payment; if not, the rest pass without acting and
// the flow still succeeds.
Flow CoinPackFlow() {
  Flow flow("coin-pack");
  auto skip = std::make_shared<bool>(false);
  auto before = std::make_shared<std::int32_t>(0);
  auto chosen = std::make_shared<std::string>();
  // Added to the flow directly, since this step sets the flag that the wrapped ones read.
  flow.Then(Do("look for the app store", [skip](PlayerSession& player) {
    // A game without a store connection (no receipt key for the server)
    // plays on without coin packs, as a phone without a store account would.
    const ke_ShopData* data = ke_ShopData::Instance();
    *skip = sdk::AppStoreOf(player.Engine()) == nullptr || data == nullptr ||
            data->ShopPayment != ShopPaymentTypes::Other;
    if (*skip) player.Note("flow", "coin-pack passed by: this game has no app store to pay through");
    return StepResult::Done();
  }));
  // The flag is still false while the flow is built; the wrapped steps read it when they run,
  // after the check above.
  const shop::AddStep then = shop::UnlessSkipped(flow, skip);
  shop::Open(then);
  then(Do("note the coins", [before](PlayerSession&) {
    *before = shop::Coins();
    return StepResult::Done();
  }));
  then(Press(Paths::CoinsButton));
  then(Press(std::string(Paths::BuyCoins) + "/Pack1/BuyButton"));
  then(WaitUntil(
      "the pack is credited and announced",
      [before](PlayerSession& player) {
        const std::string shown = TextAt(player.Engine(), Paths::NotificationText);
        // Both signs are needed: the announcement and a balance above the noted one. Either alone
        // keeps the step waiting.
        if (shown.find("PURCHASE COMPLETE") == std::string::npos || shop::Coins() <= *before) return false;
        player.Note("shop", "notification: " + shown);
        player.Metrics().Tally("coin packs credited");
        return true;
      },
      login::ServerWait));
  // Looks between the old and the new balance: going from 200 to 700 coins, it takes the cheapest
  // unowned item priced 201 to 700. The step fails if the pack brought nothing new within reach.
  then(Choose("choose a weapon that was too dear", chosen,
              [before] { return CheapestUnowned(*before, shop::Coins()); }));
  then(shop::PressRowBuy(chosen));
  shop::ConfirmPurchase(then, chosen);
  shop::Close(then);
  return flow;
}

// Presses Buy once and checks that the game refuses it locally. Nothing here signs the player out,
// so the flow has to start with a guest in the lobby.
Flow ShopGuestFlow() {
  Flow flow("shop-guest");
  shop::Open(shop::Into(flow));
  flow.Then(Do("press Buy as a guest", [](PlayerSession& player) {
    const ke_ShopManager* window = shop::Window();
    if (window == nullptr) return StepResult::Fail("no shop window");
    for (ke_ShopItemRow* row : window->Rows()) {
      // Owned rows and rows without a button are passed over; the first one left is pressed and
      // ends the step.
      if (row->IsOwned() || row->BuyButton.Get() == nullptr) continue;
      player.Note("action", "press Buy of " + row->Content().Name);
      CountInstrumentedPress(player, row->BuyButton.Get()->GetGameObject());
      if (!engine::ui::Click(*row->BuyButton.Get(), player.Config().FrameSeconds)) {
        return StepResult::Fail("the Buy button cannot be pressed");
      }
      return StepResult::Done();
    }
    return StepResult::Fail("nothing to buy is listed");
  }));
  flow.Then(Do("the guest is refused and nothing is sent", [](PlayerSession& player) {
    const ke_ShopManager* window = shop::Window();
    // The text has to agree with the warning the game logs, so the two change together.
    if (!player.Engine().GetLog().Contains(engine::LogLevel::Warning,
                                           "You has to be login in order to make a purchase.")) {
      return StepResult::Fail("no refusal was logged");
    }
    // A missing window, one marked bussy and an active buy window all fail; an unset BuyWindow
    // counts as closed.
    if (window == nullptr || window->bussy ||
        (window->BuyWindow.Get() && window->BuyWindow.Get()->ActiveSelf())) {
      return StepResult::Fail("the buy window opened for a guest");
    }
    const auto& scripts = player.Metrics().Scripts();
    // No entry, or one with zero requests, means nothing was sent. The count is not relative to
    // this flow's start, so an earlier purchase in the same metrics would fail it as well.
    if (const auto it = scripts.find("ke_Shop"); it != scripts.end() && it->second.Requests > 0) {
      return StepResult::Fail("a purchase was sent");
    }
    return StepResult::Done();
  }));
  shop::Close(shop::Into(flow));
  return flow;
}

}  // namespace rask::play
