#pragma once
// A game process on the login scene for tests: the shared stepped engine
// with the game's scenes registered and the login scene loading on the first
// frame. Helpers finish the start-up handshake, sign in through the panel and
// read what the login controller shows.

#include <functional>
#include <string>

#include "account/ke_LoginPro.h"
#include "datastore/ke_DataBase.h"
#include "game/LoginScene.h"
#include "game/Scenes.h"
#include "platform/engine/Resources.h"
#include "platform/framework/ke_GameData.h"
#include "support/SteppedEngineTest.h"

namespace rask::testing {

inline constexpr const char* ClientIp = "203.0.113.7";

// "success|name|nick|kills|deaths|score|playtime|status|id|friends|coins|ip|clan|invites|purchases|meta"
inline std::string UserRecordReply(const std::string& name, const std::string& nick, int status = 0,
                                   int id = 42, int clan = -1) {
  return "success|" + name + "|" + nick + "|3|4|500|3600|" + std::to_string(status) + "|" +
         std::to_string(id) + "||1500|198.51.100.2|" + std::to_string(clan) + "|||";
}

class LoginSceneFixture : public SteppedEngineTest {
 protected:
  void SetUp() override { OpenLoginScene({}); }

  // A new game process in place of this one, as when the player starts the
  // game again; beforeLoad runs before the login scene loads.
  void RestartGame(const std::function<void(engine::Engine&)>& beforeLoad = {}) {
    NewEngine();
    OpenLoginScene(beforeLoad);
  }

  ke_LoginPro& Login() { return *ke_LoginPro::Instance(); }
  ke_DataBase* Store() { return ke_DataBase::Instance(); }
  std::string Remembered() { return Settings().RememberCredentials(); }
  void Remember(const std::string& value) { Settings().SetRememberCredentials(value); }

  // The client's version as the game data will load it.
  std::string GameVersion() {
    auto document = engine->GetResources().LoadJson(ke_GameData::GameDataAsset);
    return document ? engine::JsonField<std::string>(document.Value(), "GameVersion", "") : std::string();
  }
  // Init handshake with the client's version, then the ban list.
  void FinishStartUp(const std::string& banList = "empty") {
    ASSERT_TRUE(Answer("ke_Init", std::string(ClientIp) + "|" + GameVersion()));
    ASSERT_TRUE(Answer("ke_BanList", banList));
    Step(3);
  }
  // Lets the sign-in's one-second wait and the panel transition pass.
  void Settle(float seconds = 1.5F) { Step(static_cast<int>(seconds / Frame) + 1); }

  std::string StatusLine() { return Login().LogText->GetText(); }
  // Types both fields of panel 0 and presses its sign-in button.
  void SignInAsPlayer(const std::string& user, const std::string& pass) {
    ASSERT_TRUE(Type(LoginScenePaths::SignInUserName, user));
    ASSERT_TRUE(Type(LoginScenePaths::SignInPassword, pass));
    ASSERT_TRUE(Click(LoginScenePaths::SignInButton));
  }

 private:
  void OpenLoginScene(const std::function<void(engine::Engine&)>& beforeLoad) {
    ASSERT_TRUE(RegisterScenes(*engine).IsOk());
    if (beforeLoad) beforeLoad(*engine);
    ASSERT_TRUE(engine->GetScenes().LoadScene(LoginSceneIndex).IsOk());
  }
};

}  // namespace rask::testing
