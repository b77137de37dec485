#pragma once
// The store suite runs unchanged against each backend: every test binary links
// the suite's files and one backend file that says how to get a fresh, empty
// database.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "server/store/Store.h"

namespace rask::server::testing {

// Provided by the backend file of each test binary.
// A URL naming a new, empty database; nullopt (with the reason in why) when the backend
// cannot run here.
std::optional<std::string> FreshStoreUrl(std::string& why);

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    auto fresh = FreshStoreUrl(why);
    if (!fresh) GTEST_SKIP() << why;
    url = *fresh;
    store = Open();
    ASSERT_NE(store, nullptr);
  }

  // Another store on the same database, as a second server node would hold.
  std::unique_ptr<Store> Open() { return Open(url); }
  std::unique_ptr<Store> Open(const std::string& at) {
    StoreOptions options;
    options.Clock = [this] { return now.load(); };
    options.PoolSize = 8;
    auto made = MakeStore(at, options);
    EXPECT_TRUE(made.IsOk()) << (made ? "" : made.ErrorText());
    return made ? std::move(made).Value() : nullptr;
  }

  // Creates an account with the given coins and returns its id.
  std::int32_t MakeAccount(const std::string& name, std::int32_t coins = 0, const std::string& email = "") {
    NewAccount account;
    account.Name = name;
    account.Nick = name + "-nick";
    account.Email = email;
    account.PasswordHash = "$argon2id$opaque";
    account.Coins = coins;
    auto created = store->CreateAccount(account);
    EXPECT_TRUE(created.IsOk()) << (created ? "" : created.ErrorText());
    if (!created) return 0;
    EXPECT_EQ(created.Value().Outcome, CreateAccountOutcome::Created);
    return created.Value().Id;
  }

  Account Get(std::int32_t id) {
    auto found = store->FindAccountById(id);
    EXPECT_TRUE(found.IsOk() && found.Value().has_value());
    return found && found.Value() ? *found.Value() : Account{};
  }

  std::atomic<std::int64_t> now{1'700'000'000};
  std::string url;
  std::unique_ptr<Store> store;
};

}  // namespace rask::server::testing
