// The clan menu as a player uses it: the lobby's Clans button, a new clan,
// and back to the lobby.

#include <gtest/gtest.h>

#include "backend/ke_ClanRecord.h"
#include "game/clan/ClanScene.h"
#include "game/lobby/GameScenesFixture.h"
#include "platform/engine/ui/Button.h"

namespace rask::testing {
namespace {

class ClanSceneTest : public GameScenesTest {
 protected:
  ClanSceneTest() {
    // The clan scene has to be known to the engine before the Clans button can load it. EXPECT is
    // used because gtest's ASSERT macros cannot return from a constructor.
    EXPECT_TRUE(RegisterClanScene(*engine));
    user->Coins = 1600;
  }
  // Gives 0 for a missing object, for one with no Button and for a button that is not
  // interactable, so a 0 alone does not prove that the button exists.
  int CanPress(const char* path) {
    engine::GameObject* object = engine->Find(path);
    auto* button = object != nullptr ? object->GetComponent<engine::ui::Button>() : nullptr;
    return button != nullptr && button->IsInteractable() ? 1 : 0;
  }
};

TEST_F(ClanSceneTest, APlayerCreatesAClanFromTheLobbyAndGoesBack) {
  ASSERT_TRUE(Click(LobbyScenePaths::ClansButton));
  Step();
  ASSERT_EQ(engine->GetScenes().ActiveScene().Name, "ClanMenu");
  EXPECT_EQ(TextAt(ClanScenePaths::Coins), "Coins: 1600");

  ASSERT_TRUE(Retype(ClanScenePaths::ClanName, "Owls"));
  ASSERT_TRUE(Click(ClanScenePaths::CreateButton));
  ASSERT_EQ(http->Requests().size(), 1U);
  EXPECT_EQ(http->Requests()[0].Field("clanName"), "Owls");
  ASSERT_TRUE(Answer("ke_Clan", "done|5|100"));
  EXPECT_EQ(TextAt(ClanScenePaths::Message), "Clan Owls created!");
  EXPECT_EQ(CanPress(ClanScenePaths::CreateButton), 0);
  // The reply's last field, 100, is the new total (1600 - 1500), so the coins label follows from
  // it with no separate store write.
  EXPECT_EQ(RequestsTo("ke_DataBase"), 0U) << "the creation paid the price";
  EXPECT_EQ(TextAt(ClanScenePaths::Coins), "Coins: 100");

  ASSERT_TRUE(Click(ClanScenePaths::BackButton));
  Step();
  ASSERT_EQ(ActiveScene(), MainMenuSceneIndex);
  EXPECT_EQ(TextAt(LobbyScenePaths::Coins), "100");
  ASSERT_TRUE(Click(LobbyScenePaths::ProfileButton));
  EXPECT_EQ(TextAt(LobbyScenePaths::ClanName), "Owls");
}

TEST_F(ClanSceneTest, APlayerShortOfThePriceIsToldWhy) {
  // Set before the click, so the clan scene opens on 900 coins, 600 under the price.
  user->Coins = 900;
  ASSERT_TRUE(Click(LobbyScenePaths::ClansButton));
  Step();
  EXPECT_EQ(CanPress(ClanScenePaths::CreateButton), 0);
  EXPECT_EQ(TextAt(ClanScenePaths::Message), "A clan costs 1500 coins; you have 900.");
}

}  // namespace
}  // namespace rask::testing
