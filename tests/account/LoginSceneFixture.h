#pragma once
// A game process on the login scene for tests: a stepped engine with a fake
// HTTP client, an in-memory store, the shipped content and test deployment
// values. Helpers answer the server's requests and press and type as a
// player does.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "account/ke_LoginPro.h"
#include "backend/ke_LoginProDataBase.h"
#include "datastore/ke_DataBase.h"
#include "game/LoginScene.h"
#include "game/Scenes.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/UIDriver.h"
#include "platform/framework/ke_GameData.h"
#include "platform/net/FakeHttpClient.h"
#include "protocol/UserRecord.h"

namespace rask::testing {

inline constexpr const char* HostPath = "http://game.test/php/";
inline constexpr const char* TestSecret = "test-secret-not-a-real-one";
inline constexpr const char* ClientIp = "203.0.113.7";
inline constexpr float Frame = 1.0F / 60.0F;

inline std::string ContentFolder() {
  const char* root = std::getenv("RASK_SOURCE_DIR");
  return std::string(root != nullptr ? root : ".") + "/content";
}

// "success|name|nick|kills|deaths|score|playtime|status|id|friends|coins|ip|clan|invites|purchases|meta"
inline std::string UserRecordReply(const std::string& name, const std::string& nick, int status = 0,
                                   int id = 42, int clan = -1) {
  return "success|" + name + "|" + nick + "|3|4|500|3600|" + std::to_string(status) + "|" +
         std::to_string(id) + "||1500|198.51.100.2|" + std::to_string(clan) + "|||";
}

class LoginSceneFixture : public ::testing::Test {
 protected:
  void SetUp() override { CreateEngine(); }

  // A new game process; the login scene loads on the first frame.
  void CreateEngine(std::function<void(engine::Engine&)> beforeLoad = {}) {
    http = std::make_shared<net::FakeHttpClient>();
    engine::EngineConfig config;
    config.ContentFolder = ContentFolder();
    config.Http = http;
    game = std::make_unique<engine::Engine>(std::move(config));
    ke_LoginProDataBase::SetDeployment(*game, {std::string(HostPath), std::string(TestSecret)});
    ASSERT_TRUE(RegisterScenes(*game).IsOk());
    if (beforeLoad) {
      engine::Engine::Scope scope(*game);
      beforeLoad(*game);
    }
    ASSERT_TRUE(game->GetScenes().LoadScene(LoginSceneIndex).IsOk());
  }

  ke_LoginProDataBase& Settings() {
    engine::Engine::Scope scope(*game);
    return *ke_LoginProDataBase::Instance();
  }
  ke_LoginPro& Login() {
    engine::Engine::Scope scope(*game);
    return *ke_LoginPro::Instance();
  }
  ke_DataBase* Store() {
    engine::Engine::Scope scope(*game);
    return ke_DataBase::Instance();
  }
  std::string Remembered() {
    engine::Engine::Scope scope(*game);
    return ke_LoginProDataBase::Instance()->RememberCredentials();
  }
  void Remember(const std::string& value) {
    engine::Engine::Scope scope(*game);
    ke_LoginProDataBase::Instance()->SetRememberCredentials(value);
  }

  void Step(int frames = 1, float seconds = Frame) {
    for (int i = 0; i < frames; ++i) game->Step(seconds);
  }
  // Steps until pred holds; false after maxFrames.
  bool StepUntil(const std::function<bool()>& pred, int maxFrames = 600) {
    for (int i = 0; i < maxFrames; ++i) {
      if (pred()) return true;
      game->Step(Frame);
    }
    return pred();
  }
  // Steps until a request whose URL contains urlPart is pending, and returns it.
  net::HttpRequestPtr Await(std::string_view urlPart, int maxFrames = 600) {
    net::HttpRequestPtr found;
    StepUntil([&] { return (found = http->Find(urlPart)) != nullptr; }, maxFrames);
    return found;
  }
  // Answers the next request to urlPart; false when none came.
  bool Answer(std::string_view urlPart, std::string body, long status = 200) {
    net::HttpRequestPtr request = Await(urlPart);
    if (!request) return false;
    http->Respond(request, std::move(body), status);
    Step();
    return true;
  }
  // The client's version as the game data will load it.
  std::string GameVersion() {
    auto document = game->GetResources().LoadJson(ke_GameData::GameDataAsset);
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

  std::size_t RequestCount(std::string_view urlPart) const {
    std::size_t n = 0;
    for (const auto& r : http->Requests()) n += r.Url.find(urlPart) != std::string::npos ? 1U : 0U;
    return n;
  }
  const net::RecordedRequest* LastRequest(std::string_view urlPart) const {
    const net::RecordedRequest* last = nullptr;
    for (const auto& r : http->Requests()) {
      if (r.Url.find(urlPart) != std::string::npos) last = &r;
    }
    return last;
  }

  engine::GameObject* Find(const char* path) { return game->Find(path); }
  bool IsShown(const char* path) { return game->Find(path) != nullptr; }
  std::string StatusLine() { return Login().LogText->GetText(); }
  bool Click(const char* path) {
    engine::GameObject* object = game->Find(path);
    EXPECT_NE(object, nullptr) << path << " is not shown";
    return object != nullptr && engine::ui::Click(*object);
  }
  bool Type(const char* path, const std::string& text) {
    engine::GameObject* object = game->Find(path);
    EXPECT_NE(object, nullptr) << path << " is not shown";
    auto* field = object != nullptr ? object->GetComponent<engine::ui::InputField>() : nullptr;
    return field != nullptr && engine::ui::Type(*field, text);
  }
  // Types both fields of panel 0 and presses its sign-in button.
  void SignInAsPlayer(const std::string& user, const std::string& pass) {
    ASSERT_TRUE(Type(LoginScenePaths::SignInUserName, user));
    ASSERT_TRUE(Type(LoginScenePaths::SignInPassword, pass));
    ASSERT_TRUE(Click(LoginScenePaths::SignInButton));
  }
  bool LogContains(std::string_view text) const { return game->GetLog().Contains(text); }
  // A log line that reads exactly text.
  bool LogHasLine(std::string_view text) const {
    for (const auto& line : game->GetLog().Lines()) {
      if (line.Text == text) return true;
    }
    return false;
  }
  bool LogContains(engine::LogLevel level, std::string_view text) const {
    return game->GetLog().Contains(level, text);
  }

  std::shared_ptr<net::FakeHttpClient> http;
  std::unique_ptr<engine::Engine> game;
};

}  // namespace rask::testing
