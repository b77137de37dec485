#pragma once
// The data store with a signed-in player (login "alice", ID 42, totals
// 100 / 5 / 3 score / kills / deaths, 100 coins) and no periodic ban check,
// so that every request a test sees is one of the saves.

#include <memory>
#include <string>
#include <vector>

#include "datastore/DataStoreFixture.h"
#include "protocol/RequestHash.h"

namespace rask::testing {

class SavesTest : public DataStoreTest {
 protected:
  SavesTest() : DataStoreTest({{"BanComprobationInMid", false}}), store(CreateStore()) {
    user = User("alice");
    user->Score = 100;
    user->Kills = 5;
    user->Deaths = 3;
    user->Coins = 100;
    store.OnLogin(user);
    ke_DataBase::OnUpdateData(engine).Add(&CountUpdate);
    updates() = 0;
  }
  ~SavesTest() override { ke_DataBase::OnUpdateData(engine).Remove(&CountUpdate); }

  static int& updates() {
    static int count = 0;
    return count;
  }
  static void CountUpdate(const std::shared_ptr<LoginUserInfo>& /*info*/) { ++updates(); }

  static net::FormFields Fields(std::vector<std::pair<std::string, std::string>> pairs) {
    net::FormFields fields;
    for (auto& [name, value] : pairs) fields.push_back({std::move(name), std::move(value)});
    return fields;
  }

  static std::string Hash(const std::string& subject) { return protocol::RequestHash(subject, TestSecret); }

  // Answers the request and runs the frame in which its task resumes.
  void Answer(const net::HttpRequestPtr& request, std::string body, long status = 200) {
    ASSERT_TRUE(http->Respond(request, std::move(body), status));
    engine.Step(Frame);
  }

  ke_DataBase& store;
  std::shared_ptr<LoginUserInfo> user;
};

}  // namespace rask::testing
