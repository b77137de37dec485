/*
 * Plays the lobby as a user would, by clicking and typing at scene paths and reading the texts
 * shown. The tests cover the profile window, its account forms, the ranking and signing out. Forms
 * send a request, and the screen and the data store change once the test supplies the server's
 * answer.
 */
#include <gtest/gtest.h>

#include "game/lobby/GameScenesFixture.h"
#include "platform/framework/lobby/ke_Lobby.h"

namespace rask::testing {
namespace {

using Paths = LobbyScenePaths;

TEST_F(GameScenesTest, TheLobbyShowsThePlayerAndOpensTheProfile) {
  EXPECT_EQ(TextAt(Paths::PlayerName), "Alice");
  EXPECT_EQ(TextAt(Paths::Coins), "500");
  ASSERT_NE(ke_Lobby::Instance(), nullptr);
  EXPECT_TRUE(ke_Lobby::Instance()->IsConnected());
  EXPECT_FALSE(IsShown(Paths::ProfileWindow));

  ASSERT_TRUE(Click(Paths::ProfileButton));
  EXPECT_EQ(TextAt(Paths::ProfileName), "Alice");
  // 3700 seconds are 61 whole minutes, shown as one hour and one minute; the remaining 40 seconds
  // are dropped.
  EXPECT_EQ(TextAt(Paths::PlayTime), "01h:01m");
  EXPECT_EQ(TextAt(Paths::ProfileCoins), "500");
  EXPECT_FALSE(IsShown(Paths::Clan)) << "in no clan";

  // Coins confirmed by the server show in both places.
  store->SaveNewCoins(25);
  // The new total, 500 + 25 = 525, appears after this answer.
  ASSERT_TRUE(Answer("ke_DataBase", "save"));
  EXPECT_EQ(TextAt(Paths::ProfileCoins), "525");
  EXPECT_EQ(TextAt(Paths::Coins), "525");
}

TEST_F(GameScenesTest, OnePressOpensTheAccountSettingsEachTimeTheProfileOpens) {
  for (int visit = 1; visit <= 2; ++visit) {
    SCOPED_TRACE(visit);
    ASSERT_TRUE(Click(Paths::ProfileButton));
    ASSERT_TRUE(Click(Paths::SettingsButton));
    EXPECT_TRUE(IsShown(Paths::Settings));
    // The same button closes the profile while the settings are still open. If they stayed marked
    // as open, the single press of the second visit would close them instead.
    ASSERT_TRUE(Click(Paths::ProfileButton));
    EXPECT_FALSE(IsShown(Paths::ProfileWindow));
  }
}

TEST_F(GameScenesTest, ThePlayerChangesTheNickNameThroughTheForm) {
  ASSERT_TRUE(Click(Paths::ProfileButton));
  ASSERT_TRUE(Click(Paths::SettingsButton));
  ASSERT_TRUE(Click(Paths::ChangeNameButton));
  // The password is compared with the one kept from sign-in, so a wrong one is refused without a
  // request.
  ASSERT_TRUE(Retype(Paths::NickPassword, "wrong"));
  ASSERT_TRUE(Retype(Paths::NewNick, "Ally"));
  ASSERT_TRUE(Click(Paths::ConfirmNick));
  EXPECT_EQ(TextAt(Paths::Log), "Password doesn't match!");
  EXPECT_TRUE(http->Requests().empty());

  // The new nick stays in its field after the refusal, so only the password is typed again.
  ASSERT_TRUE(Retype(Paths::NickPassword, "pass-1"));
  ASSERT_TRUE(Click(Paths::ConfirmNick));
  ASSERT_EQ(http->Requests().size(), 1U);
  EXPECT_EQ(http->Requests().back().Field("nick"), "Ally");
  ASSERT_TRUE(Answer("ke_DataBase", "successcn"));
  EXPECT_TRUE(IsShown(Paths::Success));
  EXPECT_EQ(TextAt(Paths::PlayerName), "Ally");
  EXPECT_EQ(TextAt(Paths::ProfileName), "Ally");
  ASSERT_TRUE(Click(Paths::SuccessOk));
  EXPECT_FALSE(IsShown(Paths::Success));
}

TEST_F(GameScenesTest, ThePlayerChangesThePasswordThroughTheForm) {
  ASSERT_TRUE(Click(Paths::ProfileButton));
  ASSERT_TRUE(Click(Paths::SettingsButton));
  ASSERT_TRUE(Retype(Paths::CurrentPassword, "pass-1"));
  ASSERT_TRUE(Retype(Paths::NewPassword, "next-pass"));
  ASSERT_TRUE(Retype(Paths::RepeatPassword, "next-pass"));
  ASSERT_TRUE(Click(Paths::ConfirmPassword));
  ASSERT_EQ(http->Requests().size(), 1U);
  EXPECT_EQ(http->Requests().back().Field("newpassword"), "next-pass");
  ASSERT_TRUE(Answer("ke_ChangePassword", "success"));
  EXPECT_TRUE(IsShown(Paths::Success));
  // The kept password must follow the change, since the nick form checks against it.
  EXPECT_EQ(store->CacheAccessToken(), "next-pass");
}

TEST_F(GameScenesTest, RankingOpensAndSignOutReturnsToTheLoginScene) {
  ASSERT_TRUE(Click(Paths::RankingButton));
  EXPECT_TRUE(IsShown(Paths::RankingWindow));
  ASSERT_TRUE(Click(Paths::RankingClose));
  EXPECT_FALSE(IsShown(Paths::RankingWindow));

  ASSERT_TRUE(Click(Paths::ProfileButton));
  ASSERT_TRUE(Click(Paths::SignOutButton));
  // The scene change takes effect on the next step.
  Step();
  EXPECT_EQ(ActiveScene(), 0);
  // The store survives the scene change and holds a user with an empty login name, not a null
  // pointer.
  EXPECT_EQ(store->LocalUser->LoginName, "");
  EXPECT_TRUE(engine->GetLog().Contains("Disconnected from the multiplayer service"));
}

}  // namespace
}  // namespace rask::testing
