#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameScenesFixture.h"
#include "game/lobby/ShopWindow.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/GraphicRaycaster.h"
#include "platform/engine/ui/UIDriver.h"
#include "platform/engine/ui/UIFactory.h"
#include "platform/framework/ke_GameData.h"
#include "shop/ke_ShopManager.h"

namespace rask::testing {
namespace {

// The buttons under a press at the centre of button: the lobby's click
// detector reports every one of them, so a shop window's button must not lie
// over another button (a row's Buy, a lobby control).
std::vector<std::string> ButtonsUnder(engine::Engine& engine, engine::GameObject& button) {
  std::vector<std::string> names;
  const auto* raycaster = engine.Find(LobbyScenePaths::Canvas)->GetComponent<engine::ui::GraphicRaycaster>();
  std::vector<engine::ui::RaycastResult> hits;
  raycaster->Raycast(engine::ui::ScreenCenter(*engine::ui::GetRect(button)), hits);
  for (const auto& hit : hits) {
    if (hit.Object != nullptr && hit.Object->GetComponent<engine::ui::Button>() != nullptr) {
      names.push_back((hit.Object->Parent() != nullptr ? hit.Object->Parent()->Name() + "/" : "") +
                      hit.Object->Name());
    }
  }
  return names;
}

TEST_F(GameScenesTest, EachShopButtonIsTheOnlyButtonUnderItsPress) {
  ke_GameData::Of(*engine).LoadNow(*engine);
  ASSERT_TRUE(Click(LobbyScenePaths::ShopButton));
  Step(2);
  ke_ShopManager* shop = ke_ShopManager::Instance();
  ASSERT_NE(shop, nullptr);
  ASSERT_FALSE(shop->Rows().empty());
  // Every popup open at once over the listing: none of their buttons may sit
  // on a row's Buy button or on a button of the window below.
  for (const char* popup : {ShopWindowPaths::BuyWindow, ShopWindowPaths::NoCoins, ShopWindowPaths::BuyCoins,
                            ShopWindowPaths::Purchased}) {
    engine::GameObject* window =
        engine->Find(ShopWindowPaths::Shop)
            ->FindChild(std::string(popup).substr(std::string(ShopWindowPaths::Shop).size() + 1));
    ASSERT_NE(window, nullptr) << popup;
    window->SetActive(true);
    Step();
    for (auto* button : window->GetComponentsInChildren<engine::ui::Button>()) {
      EXPECT_EQ(ButtonsUnder(*engine, button->GetGameObject()).size(), 1U)
          << popup << ": " << ::testing::PrintToString(ButtonsUnder(*engine, button->GetGameObject()));
    }
    window->SetActive(false);
  }
  for (const char* path : {ShopWindowPaths::CloseButton, ShopWindowPaths::InventoryButton,
                           ShopWindowPaths::CoinsButton, ShopWindowPaths::PreviewBuyButton}) {
    engine::GameObject* button = Find(path);
    if (button == nullptr) continue;  // the preview's Buy hides for an owned item
    EXPECT_EQ(ButtonsUnder(*engine, *button).size(), 1U)
        << path << ": " << ::testing::PrintToString(ButtonsUnder(*engine, *button));
  }
}

}  // namespace
}  // namespace rask::testing
