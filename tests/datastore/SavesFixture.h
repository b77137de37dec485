#pragma once
// The data store with a signed-in player (login "alice", ID 42, totals
// 100 / 5 / 3 score / kills / deaths, 100 coins) and no periodic ban check,
// so that every request a test sees is one of the saves.

#include <memory>

#include "datastore/DataStoreFixture.h"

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
    ke_DataBase::OnUpdateData(*engine).Add(&CountUpdate);
    updates() = 0;
  }
  ~SavesTest() override { ke_DataBase::OnUpdateData(*engine).Remove(&CountUpdate); }

  static int& updates() {
    static int count = 0;
    return count;
  }
  static void CountUpdate(const std::shared_ptr<LoginUserInfo>& /*info*/) { ++updates(); }

  ke_DataBase& store;
  std::shared_ptr<LoginUserInfo> user;
};

}  // namespace rask::testing
