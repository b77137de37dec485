#pragma once
// A stepped engine with the fake HTTP client, the account settings of a test
// deployment, a login scene (0) and a lobby (1), and the data store created
// the way the login scene creates it.

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "backend/ke_LoginProDataBase.h"
#include "datastore/ke_DataBase.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "platform/net/FakeHttpClient.h"

namespace rask::testing {

inline constexpr const char* HostPath = "http://game.test/php/";
inline constexpr const char* TestSecret = "test-only-secret";

class DataStoreTest : public ::testing::Test {
 protected:
  static constexpr float Frame = 0.25F;  // sums exactly, so timer due times are hit precisely

  explicit DataStoreTest(nlohmann::json settings = nlohmann::json::object())
      : engine(MakeConfig(http)), scope(engine) {
    nlohmann::json asset = {{"PhpHostPath", HostPath}};
    asset.update(settings);
    engine.GetResources().AddJson("LoginDataBasePro", asset);
    ke_LoginProDataBase::SetDeployment(engine,
                                       LoginDeployment{std::string(HostPath), std::string(TestSecret)});
    EXPECT_TRUE(engine.GetScenes().Register(0, "Login", [](engine::Engine&) {}));
    EXPECT_TRUE(engine.GetScenes().Register(1, "Lobby", [](engine::Engine&) {}));
    EXPECT_TRUE(engine.GetScenes().LoadScene(1));
    engine.Step(Frame);
  }

  static engine::EngineConfig MakeConfig(const std::shared_ptr<net::FakeHttpClient>& client) {
    engine::EngineConfig config;
    config.Http = client;
    return config;
  }

  ke_DataBase& CreateStore() { return engine.CreateGameObject("DataBase").AddComponent<ke_DataBase>(); }

  static std::shared_ptr<LoginUserInfo> User(std::string loginName,
                                             LoginUserInfo::Status status = LoginUserInfo::Status::NormalUser,
                                             std::string nickName = {}) {
    auto info = std::make_shared<LoginUserInfo>();
    info->LoginName = std::move(loginName);
    info->NickName = nickName.empty() ? info->LoginName : std::move(nickName);
    info->UserStatus = status;
    info->ID = 42;
    info->IP = "203.0.113.7";
    return info;
  }

  // Steps frames until `seconds` of game time have passed since `since`.
  void StepUntil(double since, double seconds) {
    while (engine.GetTime().GameTime() - since < seconds - 1e-9) engine.Step(Frame);
  }

  std::size_t RequestsTo(std::string_view script) const {
    std::size_t count = 0;
    for (const auto& request : http->Requests()) {
      if (request.Url.find(script) != std::string::npos) ++count;
    }
    return count;
  }

  int ActiveScene() { return engine.GetScenes().ActiveScene().BuildIndex; }

  // Declared first: the engine is built with it.
  std::shared_ptr<net::FakeHttpClient> http = std::make_shared<net::FakeHttpClient>();
  engine::Engine engine;
  engine::Engine::Scope scope;
};

}  // namespace rask::testing
