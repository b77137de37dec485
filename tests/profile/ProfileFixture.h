#pragma once
// A stepped engine with the fake HTTP client and test deployment settings, a
// plain login scene (0) and lobby (1), and the data store with a signed-in
// player ("alice", nick "Alice", ID 42) who typed "pass-1" at sign-in. The
// windows under test are built by hand from plain labels and inputs.

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "backend/ke_LoginProDataBase.h"
#include "datastore/ke_DataBase.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/UIFactory.h"
#include "platform/net/FakeHttpClient.h"
#include "protocol/RequestHash.h"

namespace rask::testing {

inline constexpr const char* HostPath = "http://game.test/php/";
inline constexpr const char* TestSecret = "profile-test-secret";
inline constexpr const char* SignInPassword = "pass-1";

class ProfileTest : public ::testing::Test {
 protected:
  static constexpr float Frame = 0.05F;

  explicit ProfileTest(nlohmann::json settings = nlohmann::json::object())
      : engine(MakeConfig(http)), scope(engine) {
    nlohmann::json asset = {{"PhpHostPath", HostPath}, {"BanComprobationInMid", false}};
    asset.update(settings);
    engine.GetResources().AddJson("LoginDataBasePro", asset);
    ke_LoginProDataBase::SetDeployment(engine,
                                       LoginDeployment{std::string(HostPath), std::string(TestSecret)});
    EXPECT_TRUE(engine.GetScenes().Register(0, "Login", [](engine::Engine&) {}));
    EXPECT_TRUE(engine.GetScenes().Register(1, "Lobby", [](engine::Engine&) {}));
    EXPECT_TRUE(engine.GetScenes().LoadScene(1));
    engine.Step(Frame);

    store = &engine.CreateGameObject("DataBase").AddComponent<ke_DataBase>();
    user = std::make_shared<LoginUserInfo>();
    user->LoginName = "alice";
    user->NickName = "Alice";
    user->ID = 42;
    store->OnLogin(user);
    store->SetCacheAccessToken(SignInPassword);
    canvas = &engine::ui::CreateCanvas(engine, "Canvas");
  }

  static engine::EngineConfig MakeConfig(const std::shared_ptr<net::FakeHttpClient>& client) {
    engine::EngineConfig config;
    config.Http = client;
    return config;
  }

  engine::GameObject& Child(std::string name, engine::GameObject* parent = nullptr, bool active = true) {
    engine::GameObject& object =
        engine::ui::CreateUIObject(engine, std::move(name), parent != nullptr ? *parent : *canvas);
    object.SetActive(active);
    return object;
  }
  engine::ui::Text& Label(std::string name, engine::GameObject* parent = nullptr) {
    return Child(std::move(name), parent).AddComponent<engine::ui::Text>();
  }
  engine::ui::InputField& Input(std::string name) {
    return Child(std::move(name)).AddComponent<engine::ui::InputField>();
  }
  engine::ui::Button& Button(std::string name) {
    return Child(std::move(name)).AddComponent<engine::ui::Button>();
  }

  static net::FormFields Fields(std::vector<std::pair<std::string, std::string>> pairs) {
    net::FormFields fields;
    for (auto& [name, value] : pairs) fields.push_back({std::move(name), std::move(value)});
    return fields;
  }
  static std::string Hash(const std::string& subject) { return protocol::RequestHash(subject, TestSecret); }

  void Answer(std::string body, long status = 200) {
    ASSERT_TRUE(http->Respond(http->Last(), std::move(body), status));
    engine.Step(Frame);
  }
  void StepSeconds(double seconds) {
    const double since = engine.GetTime().GameTime();
    while (engine.GetTime().GameTime() - since < seconds - 1e-9) engine.Step(Frame);
  }

  // Declared first: the engine is built with it.
  std::shared_ptr<net::FakeHttpClient> http = std::make_shared<net::FakeHttpClient>();
  engine::Engine engine;
  engine::Engine::Scope scope;
  ke_DataBase* store = nullptr;
  std::shared_ptr<LoginUserInfo> user;
  engine::GameObject* canvas = nullptr;
};

}  // namespace rask::testing
