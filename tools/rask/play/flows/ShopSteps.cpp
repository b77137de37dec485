#include "tools/rask/play/flows/ShopSteps.h"

#include <cstdio>

#include "game/lobby/LobbyScene.h"
#include "game/lobby/ShopWindow.h"
#include "platform/engine/ui/TextCase.h"
#include "platform/framework/shop/ke_ShopItemRow.h"
#include "shop/ke_ShopManager.h"
#include "tools/rask/play/Steps.h"
#include "tools/rask/play/flows/LoginSteps.h"

namespace rask::play::shop {

namespace {
std::string TextOf(const engine::Ref<engine::ui::Text>& label) {
  const auto* shown = label.Get();
  return shown != nullptr ? shown->GetText() : std::string();
}
}  // namespace

ke_ShopManager* Window() { return ke_ShopManager::Instance(); }

void Open(Flow& flow) {
  flow.Then(Press(LobbyScenePaths::ShopButton));
  flow.Then(WaitUntil(
      "the catalogue lists",
      [](PlayerSession&) {
        const ke_ShopManager* window = Window();
        return window != nullptr && !window->Rows().empty();
      },
      login::ServerWait));
}

void Close(Flow& flow) {
  flow.Then(Press(ShopWindowPaths::CloseButton));
  flow.Then(WaitForObject(LobbyScenePaths::PlayButton));
}

std::string DescribeRows(const ke_ShopManager& window) {
  std::string text;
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
    const auto* label =
        grandparent != nullptr ? grandparent->GetComponentInChildren<engine::ui::Text>(true) : nullptr;
    char fill[16];
    std::snprintf(fill, sizeof fill, "%.2f", static_cast<double>(image->FillAmount()));
    text += " " + (label != nullptr ? label->GetText() : std::string("?")) + " " + fill;
  }
  return text;
}

}  // namespace rask::play::shop
