/*
 * Checks the lobby together with the link that ties it to the data store. On the first step the
 * link gives the lobby a session if a player or a guest is present; the coin and name labels
 * follow the signed-in user, on a direct call or on the store's update event. Where a test has a
 * player or guest, the store is told before that step.
 */
#include <gtest/gtest.h>

#include "datastore/DataStoreFixture.h"
#include "game/framework/LobbyStoreLink.h"
#include "platform/framework/lobby/ke_Lobby.h"

namespace rask::testing {
namespace {

TEST_F(DataStoreTest, TheLobbyHoldsTheServiceSessionAndFollowsTheCoins) {
  ke_DataBase& store = CreateStore();
  auto user = User("alice", LoginUserInfo::Status::NormalUser, "Alice");
  user->Coins = 120;
  store.OnLogin(user);

  engine::GameObject& object = engine->CreateGameObject("Lobby");
  auto& coins = engine->CreateGameObject("Coins", &object).AddComponent<engine::ui::Text>();
  auto& name = engine->CreateGameObject("Name", &object).AddComponent<engine::ui::Text>();
  auto& lobby = object.AddComponent<ke_Lobby>();
  object.AddComponent<LobbyStoreLink>();
  lobby.CoinsText = &coins;
  lobby.PlayerNameText = &name;
  EXPECT_FALSE(lobby.IsConnected());
  Step();
  EXPECT_TRUE(lobby.IsConnected());
  EXPECT_EQ(coins.GetText(), "120");
  EXPECT_EQ(name.GetText(), "Alice");
  EXPECT_EQ(ke_Lobby::Instance(), &lobby);

  user->Coins = 80;
  lobby.UpdateCoinsText();
  EXPECT_EQ(coins.GetText(), "80");
  // Only the event is fired this time, with no call on the lobby, so the link has to be listening
  // to the store.
  user->Coins = 60;
  store.FireUpdateData();
  EXPECT_EQ(coins.GetText(), "60");

  lobby.SignOut();
  // The second sign-out has no session left to end, so the log below holds one disconnect line.
  lobby.SignOut();
  EXPECT_FALSE(lobby.IsConnected());
  int lines = 0;
  for (const auto& line : engine->GetLog().Lines())
    lines += line.Text == "Disconnected from the multiplayer service";
  EXPECT_EQ(lines, 1);
}

TEST_F(DataStoreTest, ALobbyWithoutAPlayerHasNoSession) {
  engine::GameObject& linked = engine->CreateGameObject("Lobby");
  auto& lobby = linked.AddComponent<ke_Lobby>();
  linked.AddComponent<LobbyStoreLink>();
  auto& unlinked = engine->CreateGameObject("Bare").AddComponent<ke_Lobby>();
  Step();
  EXPECT_FALSE(lobby.IsConnected());
  EXPECT_FALSE(unlinked.IsConnected());
  lobby.UpdateCoinsText();     // no store: nothing to show, nothing fails
  unlinked.UpdateCoinsText();  // no source either
}

TEST_F(DataStoreTest, AGuestGetsASessionButNoLabels) {
  ke_DataBase& store = CreateStore();
  store.SetIsGuest(true);
  engine::GameObject& object = engine->CreateGameObject("Lobby");
  auto& coins = engine->CreateGameObject("Coins", &object).AddComponent<engine::ui::Text>();
  // A marker: the guest's session must leave it as it is.
  coins.SetText("-");
  auto& lobby = object.AddComponent<ke_Lobby>();
  object.AddComponent<LobbyStoreLink>();
  lobby.CoinsText = &coins;
  Step();
  EXPECT_TRUE(lobby.IsConnected());
  EXPECT_EQ(coins.GetText(), "-");
}

}  // namespace
}  // namespace rask::testing
