// Bans, support tickets, reset keys, settings, attempt counters and the
// schema, on every backend.
#include <thread>
#include <vector>

#include "server/store/StoreFixture.h"

namespace rask::server::testing {
namespace {

// Tests here act on the `store` the fixture opens and read the effect back through other calls of
// the same interface, so a write counts only once a later read shows it. A missing row usually
// comes back as an empty optional or as WriteOutcome::NotFound inside a good result, while refused
// input comes back as an error. The store takes its time from the fixture's `now`, which tests
// move forward by hand to hit expiry edges to the second. Handles from Open() act as further nodes
// on the same data.
TEST_F(StoreTest, BansByNameAndAddress) {
  MakeAccount("nora");
  // The dates fix the order checked below: otto has 5, pia has 6 and nora gets the current time in
  // place of 0, so she is the newest. Nora and pia share an address on purpose, for the lookup by
  // address.
  ASSERT_TRUE(store->AddBan({"nora", "cheating", "10.0.0.1", "Admin", 0}).IsOk());
  ASSERT_TRUE(store->AddBan({"otto", "spam", "10.0.0.2", "mod", 5}).IsOk());
  ASSERT_TRUE(store->AddBan({"pia", "spam", "10.0.0.1", "mod", 6}).IsOk());
  // A ban needs a name. The count of three further down also shows that this refused row was not
  // stored.
  EXPECT_FALSE(store->AddBan({"", "r", "ip", "by", 0}).IsOk());

  auto nora = store->FindBan("nora").Value();
  ASSERT_TRUE(nora.has_value());
  EXPECT_EQ(nora->Reason, "cheating");
  EXPECT_EQ(nora->Date, now.load());  // 0 means now
  // The flag follows from the ban row. The account's own status stays as it was, which the next
  // test checks as AccountBanned being false for a listed player.
  EXPECT_TRUE(store->FindAccountByName("nora").Value()->IsBanned);

  auto all = store->ListBans().Value();
  ASSERT_EQ(all.size(), 3U);
  EXPECT_EQ(all[0].Name, "otto");  // oldest first
  auto here = store->ListBansByAddress("10.0.0.1").Value();
  ASSERT_EQ(here.size(), 2U);
  EXPECT_EQ(here[0].Name, "pia");
  EXPECT_EQ(here[1].Name, "nora");
  EXPECT_TRUE(store->ListBansByAddress("10.0.0.").Value().empty());  // exact match only

  // A second ban of one name replaces the first.
  ASSERT_TRUE(store->AddBan({"nora", "abuse", "10.9.9.9", "Admin", 7}).IsOk());
  EXPECT_EQ(store->FindBan("nora").Value()->Ip, "10.9.9.9");
  EXPECT_EQ(store->ListBans().Value().size(), 3U);

  EXPECT_EQ(store->RemoveBan("nora").Value(), WriteOutcome::Applied);
  // Removing a ban that is not there is an ordinary outcome and not an error, so Value() may be
  // read here.
  EXPECT_EQ(store->RemoveBan("nora").Value(), WriteOutcome::NotFound);
  EXPECT_FALSE(store->FindBan("nora").Value().has_value());
  // Lifting the ban clears the flag as well; nothing has to be reset on the account separately.
  EXPECT_FALSE(store->FindAccountByName("nora").Value()->IsBanned);
}

TEST_F(StoreTest, BanStateJoinsBanRowsAndBannedAccounts) {
  MakeAccount("listed");
  MakeAccount("role");
  MakeAccount("clean");
  ASSERT_TRUE(store->AddBan({"listed", "cheating", "10.0.0.1", "Admin", 0}).IsOk());
  ASSERT_TRUE(store->AddBan({"ghost", "spam", "10.0.0.2", "mod", 0}).IsOk());  // no account
  ASSERT_EQ(store->SetStatus("role", AccountStatus::Banned).Value(), WriteOutcome::Applied);
  // Two independent sources make a player banned: a row in the ban list and the Banned status of
  // the account. Banned() is true if either holds, so "role" is banned without a row and "ghost"
  // is banned without an account.
  struct Case {
    const char* name;
    bool listed, exists, accountBanned;
  };
  for (const Case& c :
       {Case{"listed", true, true, false}, Case{"role", false, true, true}, Case{"clean", false, true, false},
        Case{"ghost", true, false, false}, Case{"nobody", false, false, false}}) {
    auto state = store->FindBanState(c.name);
    // Even "nobody", who has neither a row nor an account, must give a good result with all flags
    // false. A caller can therefore tell a failed lookup from a player who is not banned.
    ASSERT_TRUE(state.IsOk()) << c.name;
    EXPECT_EQ(state.Value().Listed, c.listed) << c.name;
    EXPECT_EQ(state.Value().AccountExists, c.exists) << c.name;
    EXPECT_EQ(state.Value().AccountBanned, c.accountBanned) << c.name;
    EXPECT_EQ(state.Value().Banned(), c.listed || c.accountBanned) << c.name;
  }
}

TEST_F(StoreTest, SupportTicketLifecycle) {
  const auto quinn = MakeAccount("quinn");
  const auto rita = MakeAccount("rita");
  auto first = store->SubmitTicket(quinn, "Lost coins", "After the match my coins went away");
  auto second = store->SubmitTicket(quinn, "Also", "one more");
  auto foreign = store->SubmitTicket(rita, "Hi", "hello");
  // The ids of these tickets are read with Value() from here on, so the test stops if one was not
  // stored.
  ASSERT_TRUE(first.IsOk() && second.IsOk() && foreign.IsOk());
  // Id 999 belongs to no account in this test. Submitting reports that as an error, while
  // answering an unknown ticket below gives a NotFound outcome.
  EXPECT_EQ(store->SubmitTicket(999, "t", "c").Err().Code, ErrorCode::NotFound);

  auto open = store->OpenTicket(quinn).Value();
  ASSERT_TRUE(open.has_value());
  EXPECT_EQ(open->Id, first.Value());  // the oldest open one comes first
  EXPECT_EQ(open->AccountId, quinn);
  EXPECT_EQ(open->Name, "quinn-nick");  // filed under the nick of the time
  EXPECT_EQ(open->Content, "After the match my coins went away");
  EXPECT_TRUE(open->Answer.empty());

  ASSERT_EQ(store->AnswerTicket(first.Value(), "Refunded.", "staff1").Value(), WriteOutcome::Applied);
  // Answering does not close the ticket. It remains the player's open one, so the answer can be
  // read before the player closes it.
  EXPECT_EQ(store->OpenTicket(quinn).Value()->Answer, "Refunded.");
  EXPECT_EQ(store->AnswerTicket(999, "x", "staff1").Value(), WriteOutcome::NotFound);

  // Closing needs both the ticket and its owner to match; a wrong owner gets the same outcome as a
  // ticket that does not exist.
  EXPECT_EQ(store->CloseTicket(rita, first.Value()).Value(), WriteOutcome::NotFound);  // not hers
  EXPECT_EQ(store->CloseTicket(quinn, first.Value()).Value(), WriteOutcome::Applied);
  EXPECT_EQ(store->CloseTicket(quinn, first.Value()).Value(), WriteOutcome::NotFound);  // already closed
  EXPECT_EQ(store->AnswerTicket(first.Value(), "late", "staff1").Value(), WriteOutcome::NotFound);
  // With the first ticket closed, the next oldest open one moves up.
  EXPECT_EQ(store->OpenTicket(quinn).Value()->Id, second.Value());

  // The argument asks for open tickets only: three were filed and one is closed, so false gives 3
  // and true gives 2.
  EXPECT_EQ(store->ListTickets(false).Value().size(), 3U);
  EXPECT_EQ(store->ListTickets(true).Value().size(), 2U);
  // Closing keeps the row, and a lookup by id still finds it together with who answered.
  auto closed = store->FindTicket(first.Value()).Value();
  ASSERT_TRUE(closed.has_value());
  EXPECT_TRUE(closed->Closed);
  EXPECT_EQ(closed->AnsweredBy, "staff1");
  EXPECT_FALSE(store->OpenTicket(999).Value().has_value());
}

TEST_F(StoreTest, TicketsFollowTheAccountThroughARename) {
  const auto quinn = MakeAccount("quinn");
  const auto ticket = store->SubmitTicket(quinn, "Lost coins", "After the match my coins went away");
  ASSERT_TRUE(ticket.IsOk());
  // This rename must come first, since it frees "quinn-nick" for the other account to take.
  ASSERT_EQ(store->SetNick("quinn", "Q").Value(), NickOutcome::Changed);
  // The old nick's next holder has no tickets; the renamed player keeps hers.
  const auto next = MakeAccount("next");
  ASSERT_EQ(store->SetNick("next", "quinn-nick").Value(), NickOutcome::Changed);
  // The ticket was filed under "quinn-nick", which this account now bears. A lookup by nick would
  // hand it over; the lookup goes by account id and finds nothing.
  EXPECT_FALSE(store->OpenTicket(next).Value().has_value());
  ASSERT_TRUE(store->OpenTicket(quinn).Value().has_value());
  EXPECT_EQ(store->OpenTicket(quinn).Value()->Id, ticket.Value());
  EXPECT_EQ(store->CloseTicket(next, ticket.Value()).Value(), WriteOutcome::NotFound);
}

TEST_F(StoreTest, ResetKeyIsBoundSingleUseAndExpires) {
  // The account's address is written with capitals and the keys below are stored for the
  // lower-case form. That the key is accepted shows that the two addresses are compared without
  // regard to case.
  const auto id = MakeAccount("sam", 0, "Sam@Example.com");
  EXPECT_EQ(store->StoreResetKey(999, "x@example.com", "LS-AAAA", 900).Err().Code, ErrorCode::NotFound);
  EXPECT_FALSE(store->StoreResetKey(id, "sam@example.com", "", 900).IsOk());

  // Wrong key and wrong name do not use the key up.
  ASSERT_TRUE(store->StoreResetKey(id, "sam@example.com", "LS-KEY1", 900).IsOk());
  // The key itself is compared exactly: "LS-key1" differs from "LS-KEY1" only in case and is
  // refused.
  EXPECT_EQ(store->ResetPasswordWithKey("sam", "LS-key1", "h1").Value(), ResetOutcome::KeyRefused);
  EXPECT_EQ(store->ResetPasswordWithKey("ghost", "LS-KEY1", "h1").Value(), ResetOutcome::KeyRefused);
  EXPECT_EQ(store->ResetPasswordWithKey("sam", "LS-KEY1", "h1").Value(), ResetOutcome::PasswordSet);
  EXPECT_EQ(Get(id).PasswordHash, "h1");
  EXPECT_EQ(store->ResetPasswordWithKey("sam", "LS-KEY1", "h2").Value(), ResetOutcome::KeyRefused);  // used

  // A new request invalidates the previous key.
  ASSERT_TRUE(store->StoreResetKey(id, "sam@example.com", "LS-KEY2", 900).IsOk());
  ASSERT_TRUE(store->StoreResetKey(id, "sam@example.com", "LS-KEY3", 900).IsOk());
  EXPECT_EQ(store->ResetPasswordWithKey("sam", "LS-KEY2", "h2").Value(), ResetOutcome::KeyRefused);
  // One second of the 900 is left, so the key still works. With the full 900 added in the next
  // case it is refused: a key is good while its age is below its lifetime.
  now += 899;
  EXPECT_EQ(store->ResetPasswordWithKey("sam", "LS-KEY3", "h3").Value(), ResetOutcome::PasswordSet);

  // Expired.
  ASSERT_TRUE(store->StoreResetKey(id, "sam@example.com", "LS-KEY4", 900).IsOk());
  now += 900;
  EXPECT_EQ(store->ResetPasswordWithKey("sam", "LS-KEY4", "h4").Value(), ResetOutcome::KeyRefused);

  // A key sent to another address than the account's is never accepted.
  ASSERT_TRUE(store->StoreResetKey(id, "other@example.com", "LS-KEY5", 900).IsOk());
  EXPECT_EQ(store->ResetPasswordWithKey("sam", "LS-KEY5", "h5").Value(), ResetOutcome::KeyRefused);
  // "h3" came from the last accepted key, so neither refused attempt changed the password.
  EXPECT_EQ(Get(id).PasswordHash, "h3");
}

TEST_F(StoreTest, SettingsOverwrite) {
  EXPECT_FALSE(store->GetSetting(kSettingUserLimit).Value().has_value());
  ASSERT_TRUE(store->SetSetting(kSettingUserLimit, "0").IsOk());
  ASSERT_TRUE(store->SetSetting(kSettingUserLimit, "1").IsOk());
  ASSERT_TRUE(store->SetSetting(kSettingGameVersion, "1.2.0").IsOk());
  EXPECT_EQ(store->GetSetting(kSettingUserLimit).Value(), std::optional<std::string>("1"));
  // A second handle reads the value, which shows that it reached the shared storage and is not
  // just held by the first one.
  EXPECT_EQ(Open()->GetSetting(kSettingGameVersion).Value(), std::optional<std::string>("1.2.0"));
}

TEST_F(StoreTest, AttemptWindowsAreSharedByNodes) {
  auto node2 = Open();
  // The returned count includes the attempt just recorded, so the first gives 1 and the other
  // node's gives 2. AttemptCount only reads and adds nothing.
  EXPECT_EQ(store->RecordAttempt("login:tom", 3600).Value(), 1);
  EXPECT_EQ(node2->RecordAttempt("login:tom", 3600).Value(), 2);
  EXPECT_EQ(store->AttemptCount("login:tom", 3600).Value(), 2);
  EXPECT_EQ(store->AttemptCount("ip:1.2.3.4", 3600).Value(), 0);
  // The third attempt falls into the last second of the window and does not prolong it. One second
  // later, 3600 after the first attempt, the count is 0 and the next attempt starts again at 1.
  now += 3599;
  EXPECT_EQ(node2->RecordAttempt("login:tom", 3600).Value(), 3);
  now += 1;  // the window that began at the first attempt is over
  EXPECT_EQ(store->AttemptCount("login:tom", 3600).Value(), 0);
  EXPECT_EQ(store->RecordAttempt("login:tom", 3600).Value(), 1);
  ASSERT_TRUE(store->ClearAttempts("login:tom").IsOk());
  EXPECT_EQ(node2->AttemptCount("login:tom", 3600).Value(), 0);
  // A window of no length is refused.
  EXPECT_FALSE(store->RecordAttempt("login:tom", 0).IsOk());

  // Concurrent attempts from many threads are all counted.
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    // The thread number is captured by value because the loop goes on changing it; the stores
    // outlive the threads, which are joined below. Even numbers use one node and odd ones the
    // other, so 8 threads with 25 attempts each must give 200. An update that reads and writes in
    // separate steps could lose some.
    threads.emplace_back([&, t] {
      Store& s = (t % 2 == 0) ? *store : *node2;
      for (int i = 0; i < 25; ++i) ASSERT_TRUE(s.RecordAttempt("ip:9.9.9.9", 3600).IsOk());
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(store->AttemptCount("ip:9.9.9.9", 3600).Value(), 200);
}

TEST_F(StoreTest, SchemaIsCurrentAndReopeningKeepsData) {
  auto status = store->GetSchemaStatus();
  ASSERT_TRUE(status.IsOk()) << status.ErrorText();
  EXPECT_GE(status.Value().Version, 1);
  // Comparing with LatestVersion rather than a fixed number keeps the test valid when a migration
  // is added.
  EXPECT_EQ(status.Value().Version, status.Value().LatestVersion);
  EXPECT_EQ(status.Value().Accounts, 0);
  MakeAccount("uma", 5);
  // The first handle is closed before reopening, so the account and its 5 coins must come from
  // storage.
  store.reset();
  auto reopened = Open();
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(reopened->GetSchemaStatus().Value().Version, status.Value().Version);
  EXPECT_EQ(reopened->FindAccountByName("uma").Value()->Coins, 5);
  EXPECT_EQ(reopened->IntegrityCheck().Value(), "ok");
}

TEST_F(StoreTest, NodesStartingTogetherMigrateOnce) {
  std::string why;
  const auto fresh = FreshStoreUrl(why);
  ASSERT_TRUE(fresh.has_value()) << why;
  // The vector gets its full size before any thread starts. Each thread writes through a reference
  // to its own slot, and growing the vector would leave those references dangling.
  std::vector<std::unique_ptr<Store>> nodes(4);
  std::vector<std::thread> threads;
  for (auto& node : nodes) threads.emplace_back([&node, &fresh, this] { node = Open(*fresh); });
  for (auto& thread : threads) thread.join();
  for (auto& node : nodes) {
    ASSERT_NE(node, nullptr);
    auto status = node->GetSchemaStatus();
    ASSERT_TRUE(status.IsOk());
    EXPECT_EQ(status.Value().Version, status.Value().LatestVersion);
  }
  NewAccount account;
  account.Name = "vic";
  // Writing through the first node and reading through the last shows that they share one migrated
  // database.
  ASSERT_TRUE(nodes[0]->CreateAccount(account).IsOk());
  EXPECT_TRUE(nodes[3]->FindAccountByName("vic").Value().has_value());
}

// PostgreSQL cannot hold these; SQLite could, but both must answer alike.
TEST_F(StoreTest, MalformedTextIsRefusedNotStored) {
  // The length 3 is needed to keep the zero byte; without it the string would end after "a". The
  // others are not valid UTF-8: bytes that never occur in it, an overlong form, a surrogate, and a
  // sequence cut off before its last byte.
  for (const std::string& bad : {std::string("a\0b", 3), std::string("\xff\xfe"), std::string("\xc0\xaf"),
                                 std::string("\xed\xa0\x80"), std::string("cut\xe2\x82")}) {
    auto saved = store->SetSetting("k", bad);
    ASSERT_FALSE(saved.IsOk());
    EXPECT_EQ(saved.Err().Code, ErrorCode::Invalid);
  }
  // Valid sequences of three and four bytes pass, so the check turns away malformed text and not
  // everything outside ASCII.
  EXPECT_TRUE(store->SetSetting("k", "\xe2\x82\xac \xf0\x9f\x98\x80").IsOk());  // euro sign, emoji
}

}  // namespace
}  // namespace rask::server::testing
