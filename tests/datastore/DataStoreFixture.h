#pragma once
// A stepped engine with the account settings of a test deployment, a plain
// login scene (0) and lobby (1) with the lobby loaded, and the data store
// created the way the login scene creates it.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "datastore/ke_DataBase.h"
#include "support/SteppedEngineTest.h"

namespace rask::testing {

class DataStoreTest : public SteppedEngineTest {
 protected:
  // Frames of a quarter second sum exactly, so timer due times are hit precisely.
  explicit DataStoreTest(nlohmann::json settings = nlohmann::json::object())
      : SteppedEngineTest({.Frame = 0.25F, .LoginSettings = std::move(settings)}) {
    StartInPlainLobby();
  }

  ke_DataBase& CreateStore() { return engine->CreateGameObject("DataBase").AddComponent<ke_DataBase>(); }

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
};

}  // namespace rask::testing
