#pragma once
// A game process past the login scene: a stepped engine with the fake HTTP
// client and test deployment values, a plain login scene (0), the lobby (1)
// and the match scene registered, and the data store holding a signed-in
// player ("alice", nick "Alice", ID 42, 3700 s played, 500 coins) who typed
// "pass-1" at sign-in. The lobby is loaded; helpers press and type as a
// player does.

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "backend/ke_LoginProDataBase.h"
#include "datastore/ke_DataBase.h"
#include "game/lobby/LobbyScene.h"
#include "game/match/MatchScene.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/UIDriver.h"
#include "platform/net/FakeHttpClient.h"

namespace rask::testing {

inline constexpr const char* GameHostPath = "http://game.test/php/";
inline constexpr const char* GameSecret = "scenes-test-secret";

class GameScenesTest : public ::testing::Test {
 protected:
  static constexpr float Frame = 1.0F / 60.0F;

  GameScenesTest() : game(MakeConfig(http)), scope(game) {
    game.GetResources().AddJson("LoginDataBasePro",
                                {{"PhpHostPath", GameHostPath}, {"BanComprobationInMid", false}});
    ke_LoginProDataBase::SetDeployment(game,
                                       LoginDeployment{std::string(GameHostPath), std::string(GameSecret)});
    EXPECT_TRUE(game.GetScenes().Register(0, "Login", [](engine::Engine&) {}));
    EXPECT_TRUE(RegisterLobbyScene(game, "MainMenu"));
    EXPECT_TRUE(RegisterMatchScene(game));

    store = game.Instantiate(ke_DataBase::DefaultTemplate())->GetComponent<ke_DataBase>();
    user = std::make_shared<LoginUserInfo>();
    user->LoginName = "alice";
    user->NickName = "Alice";
    user->ID = 42;
    user->PlayTime = 3700;
    user->Coins = 500;
    store->OnLogin(user);
    store->SetCacheAccessToken("pass-1");
    EXPECT_TRUE(game.GetScenes().LoadScene(MainMenuSceneIndex));
    game.Step(Frame);
  }

  static engine::EngineConfig MakeConfig(const std::shared_ptr<net::FakeHttpClient>& client) {
    engine::EngineConfig config;
    config.Http = client;
    return config;
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) game.Step(Frame);
  }
  bool IsShown(const char* path) { return game.Find(path) != nullptr; }
  std::string TextAt(const char* path) {
    engine::GameObject* object = game.Find(path);
    auto* label = object != nullptr ? object->GetComponent<engine::ui::Text>() : nullptr;
    return label != nullptr ? label->GetText() : std::string("<not shown>");
  }
  bool Click(const char* path) {
    engine::GameObject* object = game.Find(path);
    EXPECT_NE(object, nullptr) << path << " is not shown";
    return object != nullptr && engine::ui::Click(*object);
  }
  bool Type(const char* path, const std::string& text) {
    engine::GameObject* object = game.Find(path);
    EXPECT_NE(object, nullptr) << path << " is not shown";
    auto* field = object != nullptr ? object->GetComponent<engine::ui::InputField>() : nullptr;
    if (field == nullptr) return false;
    field->SetText("");  // a player clears the field before typing anew
    return engine::ui::Type(*field, text);
  }
  // Answers the oldest pending request to urlPart and runs its reply frame.
  bool Answer(std::string_view urlPart, std::string body, long status = 200) {
    net::HttpRequestPtr request = http->Find(urlPart);
    if (!request) return false;
    http->Respond(request, std::move(body), status);
    Step();
    return true;
  }
  int ActiveScene() { return game.GetScenes().ActiveScene().BuildIndex; }

  // Declared first: the engine is built with it.
  std::shared_ptr<net::FakeHttpClient> http = std::make_shared<net::FakeHttpClient>();
  engine::Engine game;
  engine::Engine::Scope scope;
  ke_DataBase* store = nullptr;
  std::shared_ptr<LoginUserInfo> user;
};

}  // namespace rask::testing
