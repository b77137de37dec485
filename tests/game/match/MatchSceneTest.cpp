// A whole match as a player plays it: from the lobby's play button into the
// match, a kill, the end of the match, the saves, and back to the lobby.

#include <gtest/gtest.h>

#include "game/lobby/GameScenesFixture.h"
#include "platform/engine/ui/UIDriver.h"

namespace rask::testing {
namespace {

TEST_F(GameScenesTest, AMatchIsTimedSavedAndLeftWhenTheSavesAreDone) {
  user->Clan = UserClanRecord{12, {}};
  ASSERT_TRUE(Click(LobbyScenePaths::PlayButton));
  Step();
  ASSERT_EQ(ActiveScene(), MatchSceneIndex);
  EXPECT_GT(store->StartPlayTime, 0.0F) << "the room menu started the clock";

  ASSERT_TRUE(Click(MatchScenePaths::KillButton));
  ASSERT_TRUE(Click(MatchScenePaths::KillButton));
  EXPECT_EQ(TextAt(MatchScenePaths::ScoreLine), "Score 200  Kills 2  Deaths 0");
  Step(600);  // ten seconds of play, in which a bot kills the player once
  ASSERT_TRUE(Click(MatchScenePaths::EndMatchButton));
  ASSERT_EQ(http->Requests().size(), 4U);
  EXPECT_EQ(http->Requests()[0].Field("score"), "200");
  EXPECT_EQ(http->Requests()[0].Field("deaths"), "1");
  EXPECT_EQ(http->Requests()[1].Field("playTime"), "10");
  EXPECT_EQ(http->Requests()[2].Field("coins"), "520");
  EXPECT_EQ(http->Requests()[3].Field("clanID"), "12");
  engine::ui::Click(*engine->Find(MatchScenePaths::KillButton));
  EXPECT_EQ(TextAt(MatchScenePaths::ScoreLine), "Score 200  Kills 2  Deaths 1")
      << "the closing fade takes the presses";

  Step(120);
  EXPECT_EQ(ActiveScene(), MatchSceneIndex) << "waits for the progress and play-time saves";
  ASSERT_TRUE(Answer("ke_DataBase", "success"));
  ASSERT_TRUE(Answer("ke_DataBase", "successpt"));
  Step(2);
  ASSERT_EQ(ActiveScene(), MainMenuSceneIndex);
  EXPECT_EQ(user->Kills, 2);
  EXPECT_EQ(user->PlayTime, 3710);
  EXPECT_EQ(TextAt(LobbyScenePaths::Coins), "500") << "the coin save is not answered yet";
  ASSERT_TRUE(Answer("ke_DataBase", "save"));
  EXPECT_EQ(TextAt(LobbyScenePaths::Coins), "520");
}

TEST_F(GameScenesTest, LeavingAMatchEarlySavesProgressAndTime) {
  ASSERT_TRUE(Click(LobbyScenePaths::PlayButton));
  Step(300);
  ASSERT_TRUE(Click(MatchScenePaths::DeathButton));
  ASSERT_TRUE(Click(MatchScenePaths::LeaveButton));
  ASSERT_EQ(http->Requests().size(), 2U);
  EXPECT_EQ(http->Requests()[0].Field("deaths"), "1");
  EXPECT_EQ(http->Requests()[1].Field("typ"), "3");
  ASSERT_TRUE(Answer("ke_DataBase", "success"));
  ASSERT_TRUE(Answer("ke_DataBase", "successpt"));
  Step(60);
  EXPECT_EQ(ActiveScene(), MainMenuSceneIndex);
}

}  // namespace
}  // namespace rask::testing
