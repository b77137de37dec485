// A database that an older build filled, migrated to the latest schema, on
// every backend.
#include <utility>

#include "server/store/PostgresDatabase.h"
#include "server/store/Schema.h"
#include "server/store/SqliteDatabase.h"
#include "server/store/StoreFixture.h"

namespace rask::server::testing {
namespace {

Result<std::unique_ptr<sql::Database>> OpenRaw(const std::string& url) {
  if (url.rfind("sqlite:", 0) == 0) return sql::OpenSqlite(sql::SqliteOptions{url.substr(7)});
  return sql::OpenPostgres(sql::PostgresOptions{url, 2});
}

// Nicks were not unique and tickets were filed under a nick at version 1.
TEST(StoreMigration, TicketsMoveToTheOneAccountWithTheirNick) {
  std::string why;
  const auto url = FreshStoreUrl(why);
  if (!url) GTEST_SKIP() << why;
  {
    auto raw = OpenRaw(*url);
    ASSERT_TRUE(raw) << raw.ErrorText();
    sql::Database& db = *raw.Value();
    ASSERT_TRUE(sql::MigrateTo(db, 1, 1000).IsOk());
    const std::pair<const char*, const char*> accounts[] = {
        {"ann", "Ann"}, {"bea", "Shared"}, {"cyd", "Shared"}, {"dee", ""}};
    for (const auto& [name, nick] : accounts) {
      ASSERT_TRUE(db.WriteOne("INSERT INTO accounts (name, nick, email, email_key, password_hash, created_at)"
                              " VALUES ($1, $2, '', '', 'x', 1000)",
                              {std::string_view(name), std::string_view(nick)})
                      .IsOk());
    }
    const std::pair<const char*, const char*> tickets[] = {
        {"Ann", "mine"}, {"Shared", "whose?"}, {"Gone", "nobody now"}};
    for (const auto& [nick, content] : tickets) {
      ASSERT_TRUE(db.WriteOne("INSERT INTO tickets (name, title, content, created_at)"
                              " VALUES ($1, 'title', $2, 1000)",
                              {std::string_view(nick), std::string_view(content)})
                      .IsOk());
    }
  }
  auto opened = MakeStore(*url);
  ASSERT_TRUE(opened) << opened.ErrorText();
  Store& store = *opened.Value();
  EXPECT_EQ(store.GetSchemaStatus().Value().Version, sql::LatestSchemaVersion());
  const auto id = [&store](const char* name) { return store.FindAccountByName(name).Value()->Id; };

  // The one account that had the nick owns its tickets; a nick several
  // accounts shared, or nobody has, leaves its ticket to the staff alone.
  const auto ann = store.OpenTicket(id("ann")).Value();
  ASSERT_TRUE(ann.has_value());
  EXPECT_EQ(ann->Content, "mine");
  EXPECT_EQ(ann->AccountId, id("ann"));
  EXPECT_FALSE(store.OpenTicket(id("bea")).Value().has_value());
  EXPECT_FALSE(store.OpenTicket(id("cyd")).Value().has_value());
  const auto all = store.ListTickets(true).Value();
  ASSERT_EQ(all.size(), 3U);
  EXPECT_EQ(all[1].AccountId, 0);
  EXPECT_EQ(all[2].AccountId, 0);

  // A shared nick names nobody and nobody else takes it; once one holder
  // renames, the other holds it alone.
  EXPECT_EQ(store.LookUpNick("Ann").Value().AccountId, id("ann"));
  EXPECT_EQ(store.LookUpNick("Shared").Value().Holder, NickHolder::Shared);
  NewAccount newcomer;
  newcomer.Name = "eve";
  newcomer.Nick = "Shared";
  EXPECT_EQ(store.CreateAccount(newcomer).Value().Outcome, CreateAccountOutcome::NickTaken);
  EXPECT_EQ(store.SetNick("ann", "Shared").Value(), NickOutcome::Taken);
  EXPECT_EQ(store.SetNick("cyd", "Shared").Value(), NickOutcome::Taken);
  EXPECT_EQ(store.SetNick("bea", "Bea").Value(), NickOutcome::Changed);
  EXPECT_EQ(store.SetNick("cyd", "Shared").Value(), NickOutcome::Changed);
  EXPECT_EQ(store.LookUpNick("Shared").Value().AccountId, id("cyd"));
  EXPECT_EQ(store.SetNick("dee", "Ann").Value(), NickOutcome::Taken);
}

// Before version 3 the social sign-in made accounts named by their e-mail
// address, with one password for all of them and no Facebook user.
TEST(StoreMigration, AccountsOfTheOldSocialSignInWaitForTheirFacebookUser) {
  std::string why;
  const auto url = FreshStoreUrl(why);
  if (!url) GTEST_SKIP() << why;
  {
    auto raw = OpenRaw(*url);
    ASSERT_TRUE(raw) << raw.ErrorText();
    sql::Database& db = *raw.Value();
    ASSERT_TRUE(sql::MigrateTo(db, 2, 1000).IsOk());
    const std::pair<const char*, const char*> accounts[] = {{"ann@example.com", "ann@example.com"},
                                                            {"bea@example.com", "bea@example.com"},
                                                            {"cyd", "cyd@example.com"}};
    for (const auto& [name, email] : accounts) {
      ASSERT_TRUE(db.WriteOne("INSERT INTO accounts (name, nick, email, email_key, password_hash, created_at)"
                              " VALUES ($1, $1, $2, $2, 'x', 1000)",
                              {std::string_view(name), std::string_view(email)})
                      .IsOk());
    }
  }
  auto opened = MakeStore(*url);
  ASSERT_TRUE(opened) << opened.ErrorText();
  Store& store = *opened.Value();
  const auto find = [&store](const char* name) { return *store.FindAccountByName(name).Value(); };
  EXPECT_TRUE(find("ann@example.com").FacebookClaimable);
  EXPECT_TRUE(find("bea@example.com").FacebookClaimable);
  EXPECT_FALSE(find("cyd").FacebookClaimable) << "a name that is not its address: a password's account";
  EXPECT_TRUE(find("ann@example.com").FacebookId.empty());

  // The first claim binds for good; a user claims one account, an account one user.
  const std::int32_t ann = find("ann@example.com").Id;
  EXPECT_EQ(store.ClaimForFacebook(ann, "10001").Value(), WriteOutcome::Applied);
  EXPECT_EQ(store.FindAccountByFacebookId("10001").Value()->Id, ann);
  EXPECT_FALSE(find("ann@example.com").FacebookClaimable);
  EXPECT_EQ(store.ClaimForFacebook(ann, "10002").Value(), WriteOutcome::NotFound);
  EXPECT_EQ(store.ClaimForFacebook(find("bea@example.com").Id, "10001").Value(), WriteOutcome::NotFound);
  EXPECT_EQ(store.ClaimForFacebook(find("cyd").Id, "10003").Value(), WriteOutcome::NotFound);
  EXPECT_EQ(store.FindAccountByFacebookId("10001").Value()->Id, ann);
  EXPECT_TRUE(find("bea@example.com").FacebookClaimable);
}

// Before version 6 the match totals and play time were columns of the account row.
TEST(StoreMigration, MatchTotalsMoveToTheirOwnTableAndStillRank) {
  std::string why;
  const auto url = FreshStoreUrl(why);
  if (!url) GTEST_SKIP() << why;
  {
    auto raw = OpenRaw(*url);
    ASSERT_TRUE(raw) << raw.ErrorText();
    sql::Database& db = *raw.Value();
    ASSERT_TRUE(sql::MigrateTo(db, 5, 1000).IsOk());
    struct Old {
      const char* name;
      std::int64_t kills, deaths, score, playTime;
    };
    // amy and bob tie on score; kills decide.
    for (const Old& old : {Old{"amy", 7, 2, 300, 10}, Old{"bob", 9, 4, 300, 20}, Old{"cat", 1, 1, 50, 30}}) {
      ASSERT_TRUE(
          db.WriteOne("INSERT INTO accounts (name, nick, email, email_key, password_hash, created_at,"
                      " kills, deaths, score, play_time) VALUES ($1, $1, '', '', 'x', 1000, $2, $3, $4, $5)",
                      {std::string_view(old.name), old.kills, old.deaths, old.score, old.playTime})
              .IsOk());
    }
  }
  auto opened = MakeStore(*url);
  ASSERT_TRUE(opened) << opened.ErrorText();
  Store& store = *opened.Value();
  const Account bob = *store.FindAccountByName("bob").Value();
  EXPECT_EQ(bob.Kills, 9);
  EXPECT_EQ(bob.Deaths, 4);
  EXPECT_EQ(bob.Score, 300);
  EXPECT_EQ(bob.PlayTime, 20);
  const auto top = store.TopPlayers(10).Value();
  ASSERT_EQ(top.size(), 3U);
  EXPECT_EQ(top[0].Name, "bob");
  EXPECT_EQ(top[1].Name, "amy");
  EXPECT_EQ(top[2].Name, "cat");
  EXPECT_EQ(store.PlayerRank("amy").Value(), 2);

  // Saves and new accounts land in the new table.
  EXPECT_EQ(store.SetProgress("cat", 3, 1, 900).Value(), WriteOutcome::Applied);
  EXPECT_EQ(store.AddPlayTime("cat", 5).Value(), 35);
  NewAccount dan;
  dan.Name = "dan";
  dan.Nick = "dan";
  ASSERT_EQ(store.CreateAccount(dan).Value().Outcome, CreateAccountOutcome::Created);
  EXPECT_EQ(store.PlayerRank("cat").Value(), 1);
  EXPECT_EQ(store.PlayerRank("dan").Value(), 4);
  EXPECT_EQ(store.FindAccountByName("dan").Value()->Score, 0);
}

}  // namespace
}  // namespace rask::server::testing
