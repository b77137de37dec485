#pragma once
// A game process past the login scene: the shared stepped engine with a
// plain login scene (0), the lobby (1) and the match scene registered, no
// periodic ban check, and the data store holding a signed-in player
// ("alice", nick "Alice", ID 42, 3700 s played, 500 coins) who typed
// "pass-1" at sign-in. The lobby is loaded.

#include <memory>

#include "datastore/ke_DataBase.h"
#include "game/lobby/LobbyScene.h"
#include "game/match/MatchScene.h"
#include "support/SteppedEngineTest.h"

namespace rask::testing {

class GameScenesTest : public SteppedEngineTest {
 protected:
  GameScenesTest() : SteppedEngineTest({.LoginSettings = nlohmann::json{{"BanComprobationInMid", false}}}) {
    EXPECT_TRUE(engine->GetScenes().Register(0, "Login", [](engine::Engine&) {}));
    EXPECT_TRUE(RegisterLobbyScene(*engine, "MainMenu"));
    EXPECT_TRUE(RegisterMatchScene(*engine));

    store = engine->Instantiate(ke_DataBase::DefaultTemplate())->GetComponent<ke_DataBase>();
    user = std::make_shared<LoginUserInfo>();
    user->LoginName = "alice";
    user->NickName = "Alice";
    user->ID = 42;
    user->PlayTime = 3700;
    user->Coins = 500;
    store->OnLogin(user);
    store->SetCacheAccessToken("pass-1");
    EXPECT_TRUE(engine->GetScenes().LoadScene(MainMenuSceneIndex));
    Step();
  }

  ke_DataBase* store = nullptr;
  std::shared_ptr<LoginUserInfo> user;
};

}  // namespace rask::testing
