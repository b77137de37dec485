#pragma once
// A stepped engine past the sign-in (plain login scene and lobby) with the
// data store holding a signed-in player ("alice", nick "Alice", ID 42) who
// typed "pass-1" at sign-in, and no periodic ban check. The windows under
// test are built by hand from plain labels and inputs on one canvas.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "datastore/ke_DataBase.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/UIFactory.h"
#include "support/SteppedEngineTest.h"

namespace rask::testing {

inline constexpr const char* SignInPassword = "pass-1";

class ProfileTest : public SteppedEngineTest {
 protected:
  explicit ProfileTest(nlohmann::json settings = nlohmann::json::object())
      : SteppedEngineTest({.Frame = 0.05F, .LoginSettings = WithoutBanCheck(std::move(settings))}) {
    StartInPlainLobby();
    store = &engine->CreateGameObject("DataBase").AddComponent<ke_DataBase>();
    user = std::make_shared<LoginUserInfo>();
    user->LoginName = "alice";
    user->NickName = "Alice";
    user->ID = 42;
    store->OnLogin(user);
    store->SetCacheAccessToken(SignInPassword);
    canvas = &engine::ui::CreateCanvas(*engine, "Canvas");
  }

  engine::GameObject& Child(std::string name, engine::GameObject* parent = nullptr, bool active = true) {
    engine::GameObject& object =
        engine::ui::CreateUIObject(*engine, std::move(name), parent != nullptr ? *parent : *canvas);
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

  ke_DataBase* store = nullptr;
  std::shared_ptr<LoginUserInfo> user;
  engine::GameObject* canvas = nullptr;

 private:
  static nlohmann::json WithoutBanCheck(nlohmann::json settings) {
    nlohmann::json asset = {{"BanComprobationInMid", false}};
    asset.update(settings);
    return asset;
  }
};

}  // namespace rask::testing
