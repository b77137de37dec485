// The operators' operations on the store: what they change, what they show,
// and which failures are the operator's input (the command line then shows
// its usage) and which are names the store does not know.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "server/app/AdminOperations.h"

namespace rask::server::admin {
namespace {

// Gives each test a SQLite store of its own in a new temporary folder, holding the single account
// mallory, whose name, address and hash the tests look for in the output.
class AdminOperationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    folder = std::filesystem::temp_directory_path() /
             ("rask-admin-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(folder);
    auto opened = MakeStore("sqlite:" + (folder / "rask.db").string());
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on with a null
    // store; TearDown still runs.
    ASSERT_TRUE(opened) << opened.ErrorText();
    store = std::move(opened).Value();
    NewAccount account;
    account.Name = "mallory";
    account.Nick = "Mal";
    account.PasswordHash = "not-a-real-hash";
    account.SavedIp = "198.51.100.4";
    ASSERT_TRUE(store->CreateAccount(account));
  }
  void TearDown() override {
    // The store is released before the folder holding its database is removed. The error code
    // overload keeps a failed removal from throwing out of the teardown.
    store.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  std::filesystem::path folder;
  std::unique_ptr<Store> store;
};

TEST_F(AdminOperationsTest, FlaggedCoinTotalsAreListedWithTheirAccount) {
  EXPECT_EQ(ListFlaggedCoins(*store).Value(), "no flagged coin totals\n");
  const auto mallory = store->FindAccountByName("mallory").Value()->Id;
  // The flag is recorded under the account's id, yet the listing is expected to show the name
  // mallory beside the two totals and the address.
  ASSERT_TRUE(store->FlagCoins({0, mallory, "", 500, 999999, "198.51.100.9", 1'700'000'000}));
  const auto listed = ListFlaggedCoins(*store);
  ASSERT_TRUE(listed);
  EXPECT_NE(listed.Value().find("mallory\t500 -> 999999 refused\tfrom 198.51.100.9"), std::string::npos)
      << listed.Value();
}

// The steps build on one another: the ban is still in force when the account is shown and its role
// changed, and lifting it has to leave the list empty.
TEST_F(AdminOperationsTest, BanShowAndUnban) {
  auto banned = BanAccount(*store, {"mallory", "cheating", "", "Staff"});
  ASSERT_TRUE(banned) << banned.ErrorText();
  EXPECT_EQ(banned.Value(), "banned mallory (198.51.100.4)\n") << "the account's last address by default";
  EXPECT_NE(ListBans(*store).Value().find("mallory\t198.51.100.4"), std::string::npos);
  const auto shown = ShowAccount(*store, "mallory");
  ASSERT_TRUE(shown);
  EXPECT_NE(shown.Value().find("(banned)"), std::string::npos) << shown.Value();
  EXPECT_EQ(shown.Value().find("not-a-real-hash"), std::string::npos) << "no password hash";
  ASSERT_TRUE(SetRole(*store, "mallory", AccountStatus::Moderator));
  EXPECT_NE(ShowAccount(*store, "mallory").Value().find("role:        moderator"), std::string::npos);
  EXPECT_EQ(UnbanAccount(*store, "mallory").Value(), "unbanned mallory\n");
  EXPECT_EQ(ListBans(*store).Value(), "no bans\n");
  EXPECT_EQ(SetGameVersion(*store, "2.0").Value(), "game version set to 2.0\n");
  // Reading the setting from the store shows that the version was saved and not just echoed in the
  // message.
  EXPECT_EQ(store->GetSetting(kSettingGameVersion).Value(), "2.0");
}

TEST_F(AdminOperationsTest, TheOperatorsMistakesAreInvalidUnknownNamesNotFound) {
  // One refused operation: the label printed when a check fails, the result it gave and the error
  // code it has to carry.
  struct Case {
    const char* what;
    Result<std::string> result;
    ErrorCode code;
  };
  // The operations run in order while the table is built, all on the same store. Both attempts to
  // ban mallory are expected to be refused, which is why the later unban must find no ban.
  const Case cases[] = {
      {"a reason with a line break", BanAccount(*store, {"mallory", "one\ntwo", "", "Admin"}),
       ErrorCode::Invalid},
      {"an empty reason", BanAccount(*store, {"mallory", "", "", "Admin"}), ErrorCode::Invalid},
      {"a version with a bar", SetGameVersion(*store, "1|2"), ErrorCode::Invalid},
      {"an empty answer", AnswerTicket(*store, 1, ""), ErrorCode::Invalid},
      {"no such account to ban", BanAccount(*store, {"nobody", "spam", "", "Admin"}), ErrorCode::NotFound},
      {"no such account to show", ShowAccount(*store, "nobody"), ErrorCode::NotFound},
      {"no such account's role", SetRole(*store, "nobody", AccountStatus::Admin), ErrorCode::NotFound},
      {"not banned", UnbanAccount(*store, "mallory"), ErrorCode::NotFound},
      {"no such ticket", AnswerTicket(*store, 99, "Fixed"), ErrorCode::NotFound},
  };
  for (const Case& c : cases) {
    // Stops the test before an error is read from a result that succeeded.
    ASSERT_FALSE(c.result) << c.what;
    EXPECT_EQ(c.result.Err().Code, c.code) << c.what << ": " << c.result.ErrorText();
  }
}

}  // namespace
}  // namespace rask::server::admin
