/*
 * Builds the step sequences that open the shop, buy an item and close it again, and reads the
 * listing, the preview and the coins for the checks. A sequence hands its steps to an AddStep
 * instead of a flow, so the same one can run as it is or be skipped by a flag set during the run.
 * Steps look the window up when they run, and pass names and balances on through shared pointers.
 */
#include "tools/rask/play/flows/ShopSteps.h"

#include <cstdio>

#include "datastore/ke_DataBase.h"
#include "game/lobby/LobbyScene.h"
#include "game/lobby/ShopWindow.h"
#include "platform/engine/ui/TextCase.h"
#include "platform/engine/ui/UIDriver.h"
#include "platform/framework/shop/ke_ShopItemRow.h"
#include "shop/ke_ShopManager.h"
#include "tools/rask/play/PlayMetrics.h"
#include "tools/rask/play/Steps.h"
#include "tools/rask/play/flows/LoginSteps.h"

namespace rask::play::shop {

namespace {
// An unset label reads as empty, so descriptions can be put together without a null check for each
// part.
std::string TextOf(const engine::Ref<engine::ui::Text>& label) {
  const auto* shown = label.Get();
  return shown != nullptr ? shown->GetText() : std::string();
}
}  // namespace

namespace {
// Wraps a step and forwards to it while the flag is false. The flag must not change between Begin
// and End, or the inner step would get one call without the other.
class Skippable final : public Step {
 public:
  // The base class is initialised first, so the description and timeout are read before the step
  // is moved into inner.
  Skippable(std::shared_ptr<const bool> skipFlag, StepPtr step)
      : Step(step->Description(), step->TimeoutSeconds()),
        skip(std::move(skipFlag)),
        inner(std::move(step)) {}
  std::string Action() const override { return *skip ? std::string() : inner->Action(); }
  void Begin(PlayerSession& player) override {
    if (!*skip) inner->Begin(player);
  }
  // A skipped step is done at its first poll, so its timeout plays no part.
  StepResult Poll(PlayerSession& player) override { return *skip ? StepResult::Done() : inner->Poll(player); }
  void End() override {
    if (!*skip) inner->End();
  }

 private:
  std::shared_ptr<const bool> skip;
  StepPtr inner;
};
}  // namespace

AddStep Into(Flow& flow) {
  // Holds a reference to the flow, so the returned function must not outlive it.
  return [&flow](StepPtr step) { flow.Then(std::move(step)); };
}

AddStep UnlessSkipped(Flow& flow, std::shared_ptr<const bool> skip) {
  // Copies the shared pointer, not its value: a flag set by an earlier step still counts.
  return [&flow, skip](StepPtr step) { flow.Then(std::make_unique<Skippable>(skip, std::move(step))); };
}

ke_ShopManager* Window() { return ke_ShopManager::Instance(); }

void Open(const AddStep& then) {
  then(Press(LobbyScenePaths::ShopButton));
  then(WaitUntil(
      "the catalogue lists",
      [](PlayerSession&) {
        const ke_ShopManager* window = Window();
        return window != nullptr && !window->Rows().empty();
      },
      login::ServerWait));
  // The window keeps its last listing (the inventory, a category): the
  // player picks "ALL" to see everything for sale.
  then(Do("list every item (ALL)", [](PlayerSession& player) {
    ke_ShopManager* window = Window();
    engine::ui::Dropdown* selector = window != nullptr ? window->catDropDown.Get() : nullptr;
    if (selector == nullptr) return StepResult::Fail("no category selector");
    const float frame = player.Config().FrameSeconds;
    // If ALL is already selected, the selector goes to entry 1 first, so that choosing 0 is a real
    // change and an inventory listing does not stay. From 0 it goes 1, 0; from 3 it goes straight
    // to 0. A single entry leaves nothing to switch to.
    if (selector->Value() == 0 && selector->Options().size() > 1 &&
        !engine::ui::Choose(*selector, 1, frame)) {
      return StepResult::Fail("the category selector did not take the choice");
    }
    return engine::ui::Choose(*selector, 0, frame)
               ? StepResult::Done()
               : StepResult::Fail("the category selector did not take ALL");
  }));
}

std::int32_t Coins() {
  const ke_DataBase* store = ke_DataBase::Instance();
  // The -1 cannot be mistaken for an empty purse, which is 0.
  return store != nullptr && store->LocalUser != nullptr ? store->LocalUser->Coins : -1;
}

ke_ShopItemRow* RowOf(const ke_ShopManager& window, const std::string& name) {
  // Searches the rows on show, so an item outside the current category is not found; the first
  // match wins.
  for (ke_ShopItemRow* row : window.Rows()) {
    if (row->Content().Name == name) return row;
  }
  return nullptr;
}

StepPtr PressRowBuy(std::shared_ptr<const std::string> name) {
  return Do("press the Buy button of the chosen row", [name](PlayerSession& player) {
    const ke_ShopManager* window = Window();
    ke_ShopItemRow* row = window != nullptr ? RowOf(*window, *name) : nullptr;
    if (row == nullptr || row->BuyButton.Get() == nullptr) return StepResult::Fail(*name + " is not listed");
    player.Note("action", "press Buy of " + *name);
    // This clicks the button directly instead of through a Press step, so it reports the press
    // itself.
    CountInstrumentedPress(player, row->BuyButton.Get()->GetGameObject());
    return engine::ui::Click(*row->BuyButton.Get(), player.Config().FrameSeconds)
               ? StepResult::Done()
               : StepResult::Fail("the Buy button of " + *name + " cannot be pressed");
  });
}

// Expects the Buy button of the same item to have been pressed just before, as PressRowBuy does.
void ConfirmPurchase(const AddStep& then, std::shared_ptr<const std::string> name) {
  struct Before {
    std::int32_t Coins = 0;
    std::int32_t Price = 0;
  };
  // Filled by the step that reads the buy window and used by the check after the purchase.
  auto before = std::make_shared<Before>();
  then(WaitUntil("the buy window opens", [](PlayerSession&) {
    const ke_ShopManager* window = Window();
    return window != nullptr && window->BuyWindow.Get() != nullptr && window->BuyWindow.Get()->ActiveSelf() &&
           !window->IsTaskRunning(ke_ShopManager::OpenBuyWindowTask);
  }));
  then(Do("read the buy window", [name, before](PlayerSession& player) {
    const ke_ShopManager* window = Window();
    // Stops before Confirm if the window shows another item, so the wrong one is not bought.
    if (window == nullptr || !window->previewData || window->previewData->Name != *name) {
      return StepResult::Fail("the buy window is not for " + *name);
    }
    // The balance has to be read before Confirm is pressed, or the deduction could not be
    // measured.
    before->Coins = Coins();
    before->Price = window->CurrentPrice;
    player.Note("shop", "buy window: " + TextOf(window->BuyNameText) + " " + TextOf(window->BuyPriceText));
    return StepResult::Done();
  }));
  then(Press(ShopWindowPaths::BuyConfirm));
  then(WaitForObject(ShopWindowPaths::PurchasedOk, login::ServerWait));
  then(Do("check the coins and the owned mark", [name, before](PlayerSession& player) {
    const ke_ShopManager* window = Window();
    const ke_ShopItemRow* row = window != nullptr ? RowOf(*window, *name) : nullptr;
    // With 1000 coins and a price of 300, exactly 700 must remain; a double charge fails as surely
    // as none.
    if (Coins() != before->Coins - before->Price) {
      return StepResult::Fail("the coins read " + std::to_string(Coins()) + ", not " +
                              std::to_string(before->Coins - before->Price));
    }
    // An item missing from the current listing has no mark to check, so the coins alone decide.
    if (row != nullptr && !row->IsOwned()) return StepResult::Fail(*name + " is not shown owned");
    player.Note("shop", "bought " + *name + " for " + std::to_string(before->Price) + "; " +
                            std::to_string(Coins()) + " coins left");
    player.Metrics().Tally("purchases");
    return StepResult::Done();
  }));
  then(Press(ShopWindowPaths::PurchasedOk));
}

void Close(const AddStep& then) {
  then(Press(ShopWindowPaths::CloseButton));
  then(WaitForObject(LobbyScenePaths::PlayButton));
}

std::string DescribeRows(const ke_ShopManager& window) {
  std::string text;
  // An owned knife and a rifle at 450 give "KNIFE OWNED, RIFLE 450"; no rows give an empty text.
  for (const ke_ShopItemRow* row : window.Rows()) {
    if (!text.empty()) text += ", ";
    const ShopRowContent& item = row->Content();
    text +=
        engine::ui::ToUpperText(item.Name) + " " + (row->IsOwned() ? "OWNED" : std::to_string(item.Price));
  }
  return text;
}

std::string DescribePreview(const ke_ShopManager& window) {
  std::string text = TextOf(window.PreviewNameText) + " [" + TextOf(window.PreviewNameclass) + "] " +
                     TextOf(window.PreviewPriceText);
  for (const auto& bar : window.PreviewBars) {
    const engine::ui::Image* image = bar.Get();
    if (image == nullptr) continue;
    const engine::GameObject* parent = image->GetGameObject().Parent();
    const engine::GameObject* grandparent = parent != nullptr ? parent->Parent() : nullptr;
    // The bar's caption is looked up from the image's grandparent. If no text is found there, a
    // question mark takes its place and the fill is still shown.
    const auto* label =
        grandparent != nullptr ? grandparent->GetComponentInChildren<engine::ui::Text>(true) : nullptr;
    char fill[16];
    // Two decimals keep the notes even: a fill of 0.5 is written as 0.50.
    std::snprintf(fill, sizeof fill, "%.2f", static_cast<double>(image->FillAmount()));
    text += " " + (label != nullptr ? label->GetText() : std::string("?")) + " " + fill;
  }
  return text;
}

}  // namespace rask::play::shop
