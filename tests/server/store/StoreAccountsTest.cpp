// Accounts, progress, values, verification and the ranking, on every backend.
#include <thread>
#include <vector>

#include "server/store/StoreFixture.h"

namespace rask::server::testing {
namespace {

TEST_F(StoreTest, CreatedAccountReadsBackWhole) {
  NewAccount account;
  account.Name = "alice";
  account.Nick = "Ally";
  account.Email = "Alice@Example.com";
  account.PasswordHash = "$argon2id$v=19$m=19456,t=2,p=1$salt$hash";
  account.Kills = 3;
  account.Deaths = 4;
  account.Score = 5;
  account.Coins = 250;
  account.SavedIp = "10.0.0.7";
  account.EmailVerified = false;
  auto created = store->CreateAccount(account);
  ASSERT_TRUE(created.IsOk()) << created.ErrorText();
  ASSERT_EQ(created.Value().Outcome, CreateAccountOutcome::Created);

  auto byName = store->FindAccountByName("alice");
  ASSERT_TRUE(byName.IsOk() && byName.Value().has_value());
  const Account& a = *byName.Value();
  EXPECT_EQ(a.Id, created.Value().Id);
  EXPECT_EQ(a.Nick, "Ally");
  EXPECT_EQ(a.Email, "Alice@Example.com");
  EXPECT_EQ(a.PasswordHash, account.PasswordHash);
  EXPECT_EQ(std::make_tuple(a.Kills, a.Deaths, a.Score, a.Coins, a.PlayTime),
            std::make_tuple(3, 4, 5, 250, 0));
  EXPECT_EQ(a.SavedIp, "10.0.0.7");
  EXPECT_EQ(a.Status, AccountStatus::NormalUser);
  EXPECT_FALSE(a.IsBanned);
  EXPECT_FALSE(a.EmailVerified);
  EXPECT_EQ(a.ClanId, -1);
  EXPECT_TRUE(a.ClanInvitations.empty());
  EXPECT_TRUE(a.Purchases.empty());
  EXPECT_TRUE(a.MetaData.empty());
  EXPECT_EQ(a.CreatedAt, now.load());

  EXPECT_EQ(Get(a.Id).Name, "alice");
  auto missing = store->FindAccountByName("Alice");  // names match exactly
  ASSERT_TRUE(missing.IsOk());
  EXPECT_FALSE(missing.Value().has_value());

  auto ledger = store->CoinLedger(a.Id, 10);
  ASSERT_TRUE(ledger.IsOk());
  ASSERT_EQ(ledger.Value().size(), 1U);
  EXPECT_EQ(ledger.Value()[0].Cause, "start");
  EXPECT_EQ(ledger.Value()[0].Delta, 250);
}

TEST_F(StoreTest, RegistrationConflicts) {
  MakeAccount("bob", 0, "bob@example.com");
  struct Case {
    const char* name;
    const char* nick;
    const char* email;
    bool shared;
    CreateAccountOutcome expected;
  } cases[] = {
      {"bob", "", "other@example.com", true, CreateAccountOutcome::NameTaken},
      {"bob", "", "bob@example.com", false,
       CreateAccountOutcome::NameTaken},                                // the name wins over the e-mail
      {"bob", "bob-nick", "", false, CreateAccountOutcome::NameTaken},  // and over the nick
      {"bob1", "bob-nick", "bob@example.com", false, CreateAccountOutcome::NickTaken},
      {"bob2", "", "BOB@example.COM", false, CreateAccountOutcome::EmailTaken},
      {"bob3", "", "BOB@example.COM", true, CreateAccountOutcome::Created},
      {"bob4", "", "", false, CreateAccountOutcome::Created},
      {"bob5", "", "", false, CreateAccountOutcome::Created},          // an empty nick is nobody's
      {"bob6", "Bob-nick", "", false, CreateAccountOutcome::Created},  // nicks match exactly
      {"bob7", "Bob-nick", "", false, CreateAccountOutcome::NickTaken},
  };
  for (const auto& c : cases) {
    NewAccount account;
    account.Name = c.name;
    account.Nick = c.nick;
    account.Email = c.email;
    account.AllowSharedEmail = c.shared;
    auto created = store->CreateAccount(account);
    ASSERT_TRUE(created.IsOk()) << created.ErrorText();
    EXPECT_EQ(created.Value().Outcome, c.expected) << c.name;
  }
  NewAccount nameless;
  EXPECT_FALSE(store->CreateAccount(nameless).IsOk());
}

TEST_F(StoreTest, RacingRegistrationsOfOneNameAndOneEmailCreateOne) {
  auto second = Open();
  std::atomic<int> nameWins{0};
  std::atomic<int> emailWins{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 16; ++t) {
    threads.emplace_back([&, t] {
      Store& s = (t % 2 == 0) ? *store : *second;
      NewAccount sameName;
      sameName.Name = "racer";
      sameName.Email = "racer" + std::to_string(t) + "@example.com";
      auto a = s.CreateAccount(sameName);
      if (a && a.Value().Outcome == CreateAccountOutcome::Created) ++nameWins;
      NewAccount sameEmail;
      sameEmail.Name = "mail" + std::to_string(t);
      sameEmail.Email = "shared@example.com";
      auto b = s.CreateAccount(sameEmail);
      if (b && b.Value().Outcome == CreateAccountOutcome::Created) ++emailWins;
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(nameWins.load(), 1);
  EXPECT_EQ(emailWins.load(), 1);
}

TEST_F(StoreTest, RacingRegistrationsAndRenamesToOneNickGiveItToOne) {
  auto second = Open();
  for (int t = 0; t < 8; ++t) MakeAccount("renamer" + std::to_string(t));
  std::atomic<int> wins{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 16; ++t) {
    threads.emplace_back([&, t] {
      Store& s = (t % 2 == 0) ? *store : *second;
      if (t < 8) {
        if (s.SetNick("renamer" + std::to_string(t), "Prize").ValueOr(NickOutcome::NotFound) ==
            NickOutcome::Changed) {
          ++wins;
        }
        return;
      }
      NewAccount account;
      account.Name = "newcomer" + std::to_string(t);
      account.Nick = "Prize";
      auto created = s.CreateAccount(account);
      if (created && created.Value().Outcome == CreateAccountOutcome::Created) ++wins;
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(wins.load(), 1);
  EXPECT_EQ(store->LookUpNick("Prize").Value().Holder, NickHolder::One);
}

TEST_F(StoreTest, AFacebookUserHasOneAccountAndItsAddressIsNotShared) {
  NewAccount ada;
  ada.Name = "ada@example.com";
  ada.Email = "ada@example.com";
  ada.FacebookId = "10001";
  ASSERT_EQ(store->CreateAccount(ada).Value().Outcome, CreateAccountOutcome::Created);
  const Account stored = *store->FindAccountByFacebookId("10001").Value();
  EXPECT_EQ(stored.Name, "ada@example.com");
  EXPECT_EQ(stored.FacebookId, "10001");
  EXPECT_FALSE(stored.FacebookClaimable);
  EXPECT_EQ(Get(MakeAccount("plain")).FacebookId, "");
  EXPECT_FALSE(store->FindAccountByFacebookId("").Value().has_value()) << "accounts of a password";
  EXPECT_FALSE(store->FindAccountByFacebookId("10002").Value().has_value());

  struct Case {
    const char* name;
    const char* email;
    const char* facebookId;
    CreateAccountOutcome expected;
  } cases[] = {
      {"ada2", "", "10001", CreateAccountOutcome::FacebookIdTaken},
      {"ada3", "ADA@example.com", "", CreateAccountOutcome::EmailTaken},  // even where sharing is allowed
      {"ada4", "ADA@example.com", "10002", CreateAccountOutcome::EmailTaken},
      {"ada5", "", "10002", CreateAccountOutcome::Created},
  };
  for (const auto& c : cases) {
    NewAccount account;
    account.Name = c.name;
    account.Email = c.email;
    account.FacebookId = c.facebookId;
    account.AllowSharedEmail = true;
    EXPECT_EQ(store->CreateAccount(account).Value().Outcome, c.expected) << c.name;
  }
  // Only an account that the old social sign-in made can be claimed.
  EXPECT_EQ(store->ClaimForFacebook(Get(MakeAccount("someone")).Id, "10003").Value(), WriteOutcome::NotFound);
  EXPECT_FALSE(store->FindAccountByFacebookId("10003").Value().has_value());
}

TEST_F(StoreTest, RacingRegistrationsOfOneFacebookUserCreateOne) {
  auto second = Open();
  std::atomic<int> wins{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 16; ++t) {
    threads.emplace_back([&, t] {
      NewAccount account;
      account.Name = "fb" + std::to_string(t);
      account.FacebookId = "20002";
      auto created = ((t % 2 == 0) ? *store : *second).CreateAccount(account);
      if (created && created.Value().Outcome == CreateAccountOutcome::Created) ++wins;
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(wins.load(), 1);
}

TEST_F(StoreTest, NicksAreUniqueAcrossRenames) {
  const auto carol = MakeAccount("carol");
  const auto dave = MakeAccount("dave");
  struct Case {
    const char* name;
    const char* nick;
    NickOutcome expected;
  } cases[] = {
      {"carol", "dave-nick", NickOutcome::Taken},
      {"carol", "carol-nick", NickOutcome::Changed},  // one's own nick again
      {"carol", "Caz", NickOutcome::Changed},
      {"dave", "Caz", NickOutcome::Taken},
      {"dave", "carol-nick", NickOutcome::Changed},  // freed by carol's rename
      {"ghost", "Ghosty", NickOutcome::NotFound},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(store->SetNick(c.name, c.nick).Value(), c.expected) << c.name << " to " << c.nick;
  }
  EXPECT_EQ(Get(carol).Nick, "Caz");
  EXPECT_EQ(Get(dave).Nick, "carol-nick");
  const auto lookUp = [this](const char* nick) { return store->LookUpNick(nick).Value(); };
  EXPECT_EQ(lookUp("Caz").Holder, NickHolder::One);
  EXPECT_EQ(lookUp("Caz").AccountId, carol);
  EXPECT_EQ(lookUp("carol-nick").AccountId, dave);
  EXPECT_EQ(lookUp("dave-nick").Holder, NickHolder::None);
  EXPECT_EQ(lookUp("caz").Holder, NickHolder::None);
  EXPECT_EQ(lookUp("").Holder, NickHolder::None);
}

TEST_F(StoreTest, UpdatesOfAMissingAccountReportIt) {
  EXPECT_EQ(store->SetPasswordHash(999, "x").Value(), WriteOutcome::NotFound);
  EXPECT_EQ(store->SetProgress("ghost", 1, 2, 3).Value(), WriteOutcome::NotFound);
  EXPECT_FALSE(store->AddPlayTime("ghost", 5).Value().has_value());
  EXPECT_EQ(store->SetNick("ghost", "n").Value(), NickOutcome::NotFound);
  EXPECT_EQ(store->SaveValue(999, "meta", "{}").Value(), WriteOutcome::NotFound);
  EXPECT_FALSE(store->LoadValue(999, "meta").Value().has_value());
  EXPECT_EQ(store->SetSavedIp(999, "1.2.3.4").Err().Code, ErrorCode::NotFound);
  EXPECT_EQ(store->SetStatus("ghost", AccountStatus::Admin).Value(), WriteOutcome::NotFound);
  EXPECT_EQ(store->SetFriends(999, {"a"}).Value(), WriteOutcome::NotFound);
  EXPECT_EQ(store->SetVerificationToken(999, "t").Err().Code, ErrorCode::NotFound);
  EXPECT_FALSE(store->FindAccountById(999).Value().has_value());
  EXPECT_FALSE(store->PlayerRank("ghost").Value().has_value());
}

// The saves a match sends check the ban in their own statement: a banned
// account, by role or by a ban listing its name, keeps what it had.
TEST_F(StoreTest, GuardedSavesLeaveABannedAccountAsItIs) {
  MakeAccount("fair");
  MakeAccount("listed");
  MakeAccount("demoted");
  ASSERT_TRUE(store->AddBan({"listed", "aimbot", "198.51.100.1", "Admin", 0}));
  ASSERT_EQ(store->SetStatus("demoted", AccountStatus::Banned).Value(), WriteOutcome::Applied);
  for (const char* name : {"fair", "listed", "demoted"}) {
    const bool fair = std::string_view(name) == "fair";
    EXPECT_EQ(store->SetProgress(name, 3, 1, 30, BanGuard::SkipBanned).Value(),
              fair ? WriteOutcome::Applied : WriteOutcome::NotFound)
        << name;
    EXPECT_EQ(store->AddPlayTime(name, 60, BanGuard::SkipBanned).Value(),
              fair ? std::optional<std::int32_t>(60) : std::nullopt)
        << name;
    const auto account = store->FindAccountByName(name).Value();
    ASSERT_TRUE(account) << name;
    EXPECT_EQ(account->Score, fair ? 30 : 0) << name;
    EXPECT_EQ(account->PlayTime, fair ? 60 : 0) << name;
  }
  // Without the guard (operators' tools) the write lands; an overflow is still told apart.
  EXPECT_EQ(store->SetProgress("listed", 1, 1, 10).Value(), WriteOutcome::Applied);
  EXPECT_EQ(store->AddPlayTime("fair", 2147483647, BanGuard::SkipBanned).Err().Code, ErrorCode::Invalid);
  EXPECT_FALSE(store->AddPlayTime("ghost", 1, BanGuard::SkipBanned).Value().has_value());
}

TEST_F(StoreTest, ProgressPlayTimeNickValuesAndFriends) {
  const auto id = MakeAccount("carol");
  ASSERT_EQ(store->SetProgress("carol", 7, 4, 110).Value(), WriteOutcome::Applied);
  EXPECT_EQ(store->AddPlayTime("carol", 60).Value(), std::optional<std::int32_t>(60));
  EXPECT_EQ(store->AddPlayTime("carol", 0).Value(), std::optional<std::int32_t>(60));
  EXPECT_EQ(store->AddPlayTime("carol", 2147483647 - 60).Value(), std::optional<std::int32_t>(2147483647));
  auto beyond = store->AddPlayTime("carol", 1);  // refused, total unchanged
  EXPECT_FALSE(beyond.IsOk());
  EXPECT_FALSE(store->AddPlayTime("carol", -5).IsOk());
  ASSERT_EQ(store->SetNick("carol", "Caz").Value(), NickOutcome::Changed);
  ASSERT_EQ(store->SetStatus("carol", AccountStatus::Moderator).Value(), WriteOutcome::Applied);
  ASSERT_TRUE(store->SetSavedIp(id, "192.168.1.9").IsOk());
  ASSERT_EQ(store->SetFriends(id, {"dave", "", "e/ve|x"}).Value(), WriteOutcome::Applied);

  const std::string meta = R"({"rawData":{"WeaponsLoadouts":"1,2","ClassKit":3}})";
  ASSERT_EQ(store->SaveValue(id, "meta", "{}").Value(), WriteOutcome::Applied);
  ASSERT_EQ(store->SaveValue(id, "meta", meta).Value(), WriteOutcome::Applied);  // overwrites
  ASSERT_EQ(store->SaveValue(id, "volume", "0.5").Value(), WriteOutcome::Applied);

  const Account a = Get(id);
  EXPECT_EQ(std::make_tuple(a.Kills, a.Deaths, a.Score), std::make_tuple(7, 4, 110));
  EXPECT_EQ(a.PlayTime, 2147483647);
  EXPECT_EQ(a.Nick, "Caz");
  EXPECT_EQ(a.Status, AccountStatus::Moderator);
  EXPECT_EQ(a.SavedIp, "192.168.1.9");
  EXPECT_EQ(a.Friends, (std::vector<std::string>{"dave", "", "e/ve|x"}));
  EXPECT_EQ(a.MetaData, meta);
  EXPECT_EQ(store->LoadValue(id, "volume").Value(), std::optional<std::string>("0.5"));
  EXPECT_FALSE(store->LoadValue(id, "absent").Value().has_value());
}

TEST_F(StoreTest, HostileTextIsStoredVerbatim) {
  const std::string hostile[] = {"x'); DROP TABLE accounts; --", "50%_\\", "\"quoted\" $1 ?1 FOR UPDATE",
                                 "名前", "line\nbreak|pipe"};
  std::int32_t i = 0;
  for (const auto& text : hostile) {
    const auto id = MakeAccount(text);
    ASSERT_NE(id, 0) << i;
    ASSERT_EQ(store->SaveValue(id, text, text).Value(), WriteOutcome::Applied);
    auto found = store->FindAccountByName(text);
    ASSERT_TRUE(found.IsOk() && found.Value().has_value()) << i;
    EXPECT_EQ(found.Value()->Name, text);
    EXPECT_EQ(store->LoadValue(id, text).Value(), std::optional<std::string>(text));
    ++i;
  }
  auto status = store->GetSchemaStatus();
  ASSERT_TRUE(status.IsOk());
  EXPECT_EQ(status.Value().Accounts, 5);

  // PostgreSQL cannot keep NUL in text, so both backends refuse it alike.
  NewAccount nul;
  nul.Name = std::string("nul\0inside", 10);
  auto refused = store->CreateAccount(nul);
  ASSERT_FALSE(refused.IsOk());
  EXPECT_EQ(refused.Err().Code, ErrorCode::Invalid);
}

TEST_F(StoreTest, EmailVerificationTokenWorksOnce) {
  NewAccount account;
  account.Name = "erin";
  account.EmailVerified = false;
  account.VerificationToken = "token-one";
  ASSERT_TRUE(store->CreateAccount(account).IsOk());
  EXPECT_FALSE(store->VerifyEmail("token-wrong").Value().has_value());
  EXPECT_FALSE(store->VerifyEmail("").Value().has_value());
  EXPECT_EQ(store->VerifyEmail("token-one").Value(), std::optional<std::string>("erin"));
  EXPECT_FALSE(store->VerifyEmail("token-one").Value().has_value());
  const auto id = store->FindAccountByName("erin").Value()->Id;
  EXPECT_TRUE(Get(id).EmailVerified);

  // A new token (e-mail sent again) replaces the old and clears the flag until used.
  ASSERT_TRUE(store->SetVerificationToken(id, "token-two").IsOk());
  EXPECT_FALSE(Get(id).EmailVerified);
  EXPECT_EQ(store->VerifyEmail("token-two").Value(), std::optional<std::string>("erin"));
  EXPECT_TRUE(Get(id).EmailVerified);
}

TEST_F(StoreTest, RankingOrdersByScoreThenKillsThenAge) {
  const auto a = MakeAccount("r-a");
  const auto b = MakeAccount("r-b");
  const auto c = MakeAccount("r-c");
  const auto d = MakeAccount("r-d");
  ASSERT_EQ(store->SetProgress("r-a", 5, 0, 100).Value(), WriteOutcome::Applied);
  ASSERT_EQ(store->SetProgress("r-b", 9, 0, 100).Value(), WriteOutcome::Applied);
  ASSERT_EQ(store->SetProgress("r-c", 5, 0, 100).Value(), WriteOutcome::Applied);
  // Penalties can take a score below zero: it is stored and ranks last.
  ASSERT_EQ(store->SetProgress("r-d", 0, 3, -40).Value(), WriteOutcome::Applied);
  EXPECT_EQ(Get(d).Score, -40);
  auto top = store->TopPlayers(3);
  ASSERT_TRUE(top.IsOk());
  ASSERT_EQ(top.Value().size(), 3U);
  EXPECT_EQ(top.Value()[0].Id, b);
  EXPECT_EQ(top.Value()[1].Id, a);
  EXPECT_EQ(top.Value()[2].Id, c);
  EXPECT_EQ(store->PlayerRank("r-b").Value(), std::optional<std::int64_t>(1));
  EXPECT_EQ(store->PlayerRank("r-c").Value(), std::optional<std::int64_t>(3));
  EXPECT_EQ(store->PlayerRank("r-d").Value(), std::optional<std::int64_t>(4));
  EXPECT_EQ(store->TopPlayers(0).Value().size(), 1U);  // limits are kept sane
}

}  // namespace
}  // namespace rask::server::testing
