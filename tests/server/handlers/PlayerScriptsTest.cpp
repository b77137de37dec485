// Bans, support tickets, clans, ranking and the schema status.

#include "HandlerFixture.h"
#include "protocol/BanListReply.h"
#include "protocol/ClanReply.h"
#include "protocol/ClanRequests.h"
#include "protocol/Fields.h"
#include "protocol/RankingReply.h"
#include "protocol/RequestHash.h"
#include "protocol/Requests.h"
#include "protocol/SupportReply.h"

namespace rask::server::test {
namespace {

using protocol::Form;

class PlayerScripts : public HandlerFixture {};

// Both bans are in the store, each with its own address, and the address a request comes from
// decides which of them the reply may show.
TEST_F(PlayerScripts, StartupBanListShowsOnlyTheCallersAddress) {
  Register("mo", "pw");
  Register("ned", "pw");
  ASSERT_TRUE(store->AddBan({"mo", "aimbot", "198.51.100.1", "Admin", 0}));
  ASSERT_TRUE(store->AddBan({"ned", "spam", "198.51.100.2", "Admin", 0}));

  // The last argument of Post sets the peer address, so this request seems to come from the
  // address in mo's ban.
  const auto mine =
      protocol::ParseBanListReply(Post("ke_BanList", protocol::BanListForm(), "198.51.100.1").Body);
  ASSERT_EQ(mine.Kind, protocol::BanListKind::Listed);
  ASSERT_EQ(mine.Entries.size(), 1u);
  EXPECT_EQ(mine.Entries[0].User, "mo");
  // An address that no ban carries gets the word "empty" and not a list without entries.
  EXPECT_EQ(Post("ke_BanList", protocol::BanListForm(), "192.0.2.99").Body, "empty");
}

// Follows one player from unbanned to banned. Each refused attempt lacks one condition: the right
// secret, an existing player, a sign-in, the same address, or a sign-in recent enough.
TEST_F(PlayerScripts, BanCheckUserCheckAndTheClientsOwnBan) {
  Register("olga", "pw");
  EXPECT_EQ(Post("ke_BanList", protocol::BanCheckForm("olga")).Body, "no");
  EXPECT_EQ(Post("ke_RequestUser", protocol::UserCheckForm("olga")).Body, "no");
  // A wrong secret shows in the HTTP status, while the refusals after it are told by a body other
  // than "success".
  EXPECT_EQ(Post("ke_Ban", protocol::BanUserForm("olga", "speed hack", "10.0.0.1", "bad")).Status, 403);
  EXPECT_NE(Post("ke_Ban", protocol::BanUserForm("ghost", "x", "10.0.0.1", Secret)).Body, "success");
  // Only for a player signed in recently from the address the ban comes from.
  EXPECT_NE(Post("ke_Ban", protocol::BanUserForm("olga", "speed hack", "10.0.0.1", Secret)).Body, "success");
  // rfind with position 0 is a prefix test: the login reply must begin with "success|", and the
  // user's data may follow. The sign-in comes from Peer, the default address.
  ASSERT_EQ(Post("ke_Login", protocol::LoginForm("olga", "pw")).Body.rfind("success|", 0), 0u);
  EXPECT_NE(Post("ke_Ban", protocol::BanUserForm("olga", "grief", "", Secret), "198.51.100.3").Body,
            "success")
      << "another address cannot ban her";
  // Moves the clock 90,000 seconds, one hour more than a day, so the sign-in above no longer
  // counts. The next login renews it and the same ban request then goes through.
  now += 25 * 3600;
  EXPECT_NE(Post("ke_Ban", protocol::BanUserForm("olga", "speed hack", "10.0.0.1", Secret)).Body, "success")
      << "a day after her sign-in";
  ASSERT_EQ(Post("ke_Login", protocol::LoginForm("olga", "pw")).Body.rfind("success|", 0), 0u);
  EXPECT_EQ(Post("ke_Ban", protocol::BanUserForm("olga", "speed hack", "10.0.0.1", Secret)).Body, "success");
  EXPECT_EQ(Post("ke_BanList", protocol::BanCheckForm("olga")).Body, "yes");
  EXPECT_EQ(Post("ke_RequestUser", protocol::UserCheckForm("olga")).Body, "yes");
  // The ban records the address the request came from, not the one it claims.
  auto ban = store->FindBan("olga");
  ASSERT_TRUE(ban && ban.Value());
  EXPECT_EQ(ban.Value()->Ip, Peer);
  EXPECT_EQ(ban.Value()->Reason, "speed hack");
  // Replies use the pipe to part their fields, so a reason with a pipe or a line break is refused
  // as a bad request and never reaches a ban list.
  EXPECT_EQ(Post("ke_Ban", protocol::BanUserForm("olga", "a\nfake|line", "", Secret)).Status, 400);
}

// Takes one ticket through its life: none, submitted, answered, closed, none again. The scripts
// know the player by nick, here "piaNick" as Register makes it.
TEST_F(PlayerScripts, SupportTicketRoundTrip) {
  Register("pia", "pw");
  Register("quinn", "pw");
  EXPECT_EQ(Post("ke_Support", protocol::SupportCheckForm("piaNick", Secret)).Body, "none");
  EXPECT_EQ(Post("ke_Support",
                 protocol::SupportSubmitForm("piaNick", "Lost coins", "My coins vanished today", "bad"))
                .Status,
            403);
  // The secret is right this time, so the pipe in the subject is what gets the ticket refused.
  EXPECT_NE(Post("ke_Support",
                 protocol::SupportSubmitForm("piaNick", "Lost|coins", "My coins vanished today", Secret))
                .Body,
            "success");
  // A nick that no account has files nothing.
  EXPECT_NE(Post("ke_Support",
                 protocol::SupportSubmitForm("Nobody", "Lost coins", "My coins vanished today", Secret))
                .Body,
            "success");
  EXPECT_EQ(Post("ke_Support",
                 protocol::SupportSubmitForm("piaNick", "Lost coins", "My coins vanished today", Secret))
                .Body,
            "success");
  auto check = protocol::ParseSupportCheckReply(
      Post("ke_Support", protocol::SupportCheckForm("piaNick", Secret)).Body);
  ASSERT_TRUE(check && check.Value().HasOpenTicket);
  EXPECT_EQ(check.Value().Message, "My coins vanished today");
  // Until someone answers, the ticket is open with an empty answer.
  EXPECT_EQ(check.Value().Answer, "");
  // The answer is written straight to the store. ValueOr turns a store error into NotFound, so an
  // error and a missing ticket both fail the comparison.
  ASSERT_EQ(
      store->AnswerTicket(check.Value().TicketId, "Refunded.", "Support").ValueOr(WriteOutcome::NotFound),
      WriteOutcome::Applied);
  // Asks again because the first reply was parsed before the answer existed. The ticket id used
  // for closing below comes from this second reply.
  check = protocol::ParseSupportCheckReply(
      Post("ke_Support", protocol::SupportCheckForm("piaNick", Secret)).Body);
  ASSERT_TRUE(check);
  EXPECT_EQ(check.Value().Answer, "Refunded.");
  // Only the ticket's owner can close it.
  EXPECT_NE(Post("ke_Support", protocol::SupportCloseForm("quinnNick", check.Value().TicketId, Secret)).Body,
            "success");
  EXPECT_EQ(Post("ke_Support", protocol::SupportCloseForm("piaNick", check.Value().TicketId, Secret)).Body,
            "success");
  EXPECT_EQ(Post("ke_Support", protocol::SupportCheckForm("piaNick", Secret)).Body, "none");
}

// A ticket is filed under a nick but belongs to the account. Two players pass one nick between
// them to show that neither reading nor closing goes by the nick's text.
TEST_F(PlayerScripts, TicketsStayWithTheAccountThroughRenames) {
  Register("pia", "pw");
  Register("quinn", "pw");
  ASSERT_EQ(Post("ke_Support",
                 protocol::SupportSubmitForm("piaNick", "Lost coins", "My coins vanished today", Secret))
                .Body,
            "success");
  const auto rename = [this](const char* name, const char* nick) {
    return Post("ke_DataBase", protocol::NickChangeForm(name, nick, Secret)).Body;
  };
  // Takes the parsed value without a check, so a reply that does not parse is not reported here as
  // a failed expectation. A player without a ticket still parses, with HasOpenTicket false.
  const auto checkAs = [this](const char* nick) {
    return protocol::ParseSupportCheckReply(Post("ke_Support", protocol::SupportCheckForm(nick, Secret)).Body)
        .Value();
  };
  // A rename to a taken nick is refused with the taken-name code.
  EXPECT_EQ(rename("quinn", "piaNick"), "3");
  EXPECT_EQ(MustFind("quinn").Nick, "quinnNick");
  EXPECT_TRUE(checkAs("piaNick").HasOpenTicket);

  // The renamed player keeps her ticket; whoever takes her old nick reads none.
  EXPECT_EQ(rename("pia", "Pia2"), "successcn");
  // Must come after pia's rename: from here on "piaNick" means quinn's account.
  EXPECT_EQ(rename("quinn", "piaNick"), "successcn");
  EXPECT_FALSE(checkAs("piaNick").HasOpenTicket);
  const auto mine = checkAs("Pia2");
  ASSERT_TRUE(mine.HasOpenTicket);
  EXPECT_EQ(mine.Message, "My coins vanished today");
  // Even with the right ticket id, quinn cannot close it under the old nick, because the id
  // belongs to pia's account.
  EXPECT_NE(Post("ke_Support", protocol::SupportCloseForm("piaNick", mine.TicketId, Secret)).Body, "success");
  EXPECT_EQ(Post("ke_Support", protocol::SupportCloseForm("Pia2", mine.TicketId, Secret)).Body, "success");
}

// Starts a clan request with its type and the secret. Callers chain Add for the fields that the
// type needs, such as id, clanID or target.
Form Clan(protocol::ClanType type, const std::string& secret = Secret) {
  return protocol::ClanForm(type, secret);
}

// A ban is enforced on every write, not only at sign-in: the ban reply, and
// nothing of the request stored. Reads keep answering.
TEST_F(PlayerScripts, ABannedAccountCannotWriteAnything) {
  const auto id = Register("mallory", "pw");  // 500 coins
  // Goes in through the store, as the ban script would first want a recent sign-in from the same
  // address.
  Ban ban;
  ban.Name = "mallory";
  ban.Reason = "wall hack";
  ban.By = "staff";
  ASSERT_TRUE(store->AddBan(ban));
  // A copy taken before the requests, to be compared field by field with the account read again
  // afterwards.
  const Account before = MustFind("mallory");
  // The requests name the player in different ways: by user name, by id and, for support, by nick.
  // The ban has to be found from each of them.
  const struct {
    const char* script;
    Form form;
  } writes[] = {
      {"ke_DataBase", protocol::ProgressSaveForm("mallory", 10, 1, 500, Secret)},
      {"ke_DataBase", protocol::PlayTimeForm("mallory", 60, Secret)},
      {"ke_DataBase", protocol::NickChangeForm("mallory", "Innocent", Secret)},
      {"ke_DataBase", protocol::CoinsSetForm(id, 99999, Secret)},
      {"ke_DataBase", protocol::CoinsChangeForm(id, 500, 100, Secret)},
      {"ke_DataBase", protocol::SaveValueForm(id, id, "k", "v", Secret)},
      {"ke_Support", protocol::SupportSubmitForm("malloryNick", "unban me", "please", Secret)},
      {"ke_Shop", protocol::ShopPurchaseForm("mallory", id, 600, "0,2", Secret)},
      {"ke_Clan", Clan(protocol::ClanType::Create).Add("id", id).Add("clanName", "Cheats")},
  };
  for (const auto& write : writes) {
    const auto answer = Post(write.script, write.form);
    // The reply quotes the reason stored with the ban, so the text must match it exactly.
    EXPECT_EQ(answer.Body, "This account is banned: wall hack.")
        << write.script << " " << write.form.Encode();
  }
  const Account after = MustFind("mallory");
  EXPECT_EQ(after.Score, before.Score);
  EXPECT_EQ(after.PlayTime, before.PlayTime);
  EXPECT_EQ(after.Nick, before.Nick);
  EXPECT_EQ(after.Coins, before.Coins);
  EXPECT_EQ(after.Purchases, before.Purchases);
  // -1 stands for no clan, so the refused creation left nothing behind on the account.
  EXPECT_EQ(after.ClanId, -1);
  auto tickets = store->ListTickets(false);
  ASSERT_TRUE(tickets);
  EXPECT_TRUE(tickets.Value().empty());
  EXPECT_EQ(Post("ke_BanList", protocol::BanCheckForm("mallory")).Body, "yes");
  // The ban reply comes before what is wrong with the fields, and a role of
  // Banned stops the saves as a listed ban does.
  EXPECT_EQ(Post("ke_DataBase", protocol::ProgressSaveForm("mallory", -1, 1, 500, Secret)).Body,
            "This account is banned: wall hack.");
  EXPECT_EQ(Post("ke_DataBase", protocol::PlayTimeForm("mallory", -60, Secret)).Body,
            "This account is banned: wall hack.");
  Register("trent", "pw");
  // Trent has the status but no entry added through AddBan, and so no reason to quote. That is why
  // the loop below looks just for the word "banned".
  ASSERT_EQ(store->SetStatus("trent", AccountStatus::Banned).Value(), WriteOutcome::Applied);
  for (const Form& save : {protocol::ProgressSaveForm("trent", 10, 1, 500, Secret),
                           protocol::PlayTimeForm("trent", 60, Secret)}) {
    EXPECT_NE(Post("ke_DataBase", save).Body.find("banned"), std::string::npos) << save.Encode();
  }
  EXPECT_EQ(MustFind("trent").Score, 0);
  EXPECT_EQ(MustFind("trent").PlayTime, 0);
  // An unknown name must get its own answer and not be taken for a banned account.
  EXPECT_EQ(Post("ke_DataBase", protocol::ProgressSaveForm("nobody", 1, 1, 1, Secret)).Body,
            "User not found.");
}

// Plays a clan through in order, since each step needs the one before: pay and create, invite,
// accept, promote, then score and search.
TEST_F(PlayerScripts, ClansFromCreationToScore) {
  const auto leader = Register("rex", "pw");  // 500 coins
  const auto member = Register("sue", "pw");
  // A successful creation answers with more than "done", so the first four letters are compared.
  // 500 coins do not cover the price, and the request is refused.
  EXPECT_NE(Post("ke_Clan", Clan(protocol::ClanType::Create).Add("id", leader).Add("clanName", "Wolves"))
                .Body.substr(0, 4),
            "done");  // the price is 1500
  // 2000 coins less the price of 1500 leaves 500, the amount that the reply must report as
  // CoinsLeft.
  ASSERT_TRUE(store->SetCoins(leader, 2000, "test"));
  auto created = protocol::ParseClanCreated(Post("ke_Clan", Clan(protocol::ClanType::Create)
                                                                .Add("id", leader)
                                                                .Add("clanName", "Wolves")
                                                                .Add("clanDescription", "Howl"))
                                                .Body);
  ASSERT_TRUE(created) << created.ErrorText();
  EXPECT_EQ(created.Value().CoinsLeft, 500);
  const auto clanId = created.Value().ClanID;

  // The invitation names its target by user name, while accepting goes by the player's id and the
  // clan's id.
  EXPECT_EQ(Post("ke_Clan", Clan(protocol::ClanType::Invite).Add("id", leader).Add("targetName", "sue")).Body,
            "done");
  EXPECT_EQ(Post("ke_Clan", Clan(protocol::ClanType::Accept).Add("id", member).Add("clanID", clanId)).Body,
            "done");
  EXPECT_EQ(Post("ke_Clan", Clan(protocol::ClanType::Kick).Add("id", member).Add("target", leader))
                .Body.find("done"),
            std::string::npos);  // a member cannot kick the leader
  // The acting player is in "id" and the other in "target". This raises sue to role 1, which the
  // member list below must show.
  EXPECT_EQ(Post("ke_Clan", Clan(protocol::ClanType::Promote).Add("id", leader).Add("target", member)).Body,
            "done");

  auto members = protocol::ParseClanMembers(
      Post("ke_Clan", Clan(protocol::ClanType::Members).Add("clanID", clanId)).Body);
  ASSERT_TRUE(members);
  ASSERT_EQ(members.Value().size(), 2u);
  // The checks by index need the leader to be listed first and sue second.
  EXPECT_EQ(members.Value()[0].Name, "rex");
  EXPECT_EQ(members.Value()[1].Role, 1);

  // The new clan ends with a score of 340, so the two requests after this one, with a wrong secret
  // and with a negative score, must have added nothing.
  EXPECT_EQ(Post("ke_Clan", protocol::ClanScoreForm(clanId, 340, Secret)).Body, "done");
  EXPECT_EQ(Post("ke_Clan", protocol::ClanScoreForm(clanId, 340, "bad")).Status, 403);
  EXPECT_EQ(Post("ke_Clan", protocol::ClanScoreForm(clanId, -5, Secret)).Status, 400);
  auto info =
      protocol::ParseClanInfo(Post("ke_Clan", Clan(protocol::ClanType::Info).Add("clanID", clanId)).Body);
  ASSERT_TRUE(info) << info.ErrorText();
  EXPECT_EQ(info.Value().Score, 340);
  EXPECT_EQ(info.Value().Members, 2);
  // "wol" finds "Wolves", so the search ignores case and accepts part of a name.
  auto found =
      protocol::ParseClanList(Post("ke_Clan", Clan(protocol::ClanType::Search).Add("text", "wol")).Body);
  ASSERT_TRUE(found);
  ASSERT_EQ(found.Value().size(), 1u);
  auto top = protocol::ParseClanList(Post("ke_Clan", Clan(protocol::ClanType::Top)).Body);
  ASSERT_TRUE(top);
  EXPECT_EQ(top.Value().size(), 1u);
  EXPECT_NE(Post("ke_Clan", Clan(protocol::ClanType::Create).Add("id", member).Add("clanName", "Ba|d"))
                .Body.substr(0, 4),
            "done");
  // The user record carries the clan.
  EXPECT_NE(Post("ke_Login", protocol::LoginForm("sue", "pw")).Body.find("|" + std::to_string(clanId) + "|"),
            std::string::npos);
}

// The server goes by the roles it stores: a member's forged promotion of
// themself changes nothing, and joins stop at the clan's limit.
TEST_F(PlayerScripts, ClanJoinsAndRoleChangesFollowTheStoredRoles) {
  // The limit counts the leader: ada, bea and cy fill the three places and dan is the fourth.
  // Rebuild puts the changed setting into force.
  settings.ClanMemberLimit = 3;
  Rebuild();
  const auto leader = Register("ada", "pw");
  ASSERT_TRUE(store->SetCoins(leader, 2000, "test"));
  auto created = protocol::ParseClanCreated(
      Post("ke_Clan", Clan(protocol::ClanType::Create).Add("id", leader).Add("clanName", "Owls")).Body);
  ASSERT_TRUE(created) << created.ErrorText();
  const auto clanId = created.Value().ClanID;
  const auto bea = Register("bea", "pw");
  const auto cy = Register("cy", "pw");
  const auto dan = Register("dan", "pw");
  // Joins directly by clan id, with no invitation before it.
  const auto join = [&](std::int32_t id) {
    return Post("ke_Clan", Clan(protocol::ClanType::Join).Add("id", id).Add("clanID", clanId)).Body;
  };
  EXPECT_EQ(join(bea), "done");
  EXPECT_EQ(join(cy), "done");
  EXPECT_EQ(join(dan), "The clan is full.");
  // The clan is full at this point too, but for someone who already has a clan that reason is the
  // one reported.
  EXPECT_EQ(join(bea), "The player is already in a clan.");

  // The request says who acts, and the server must look up that player's stored role. Passing bea
  // as both actor and target is the forged promotion of oneself.
  const auto change = [&](protocol::ClanType type, std::int32_t actor, std::int32_t target) {
    return Post("ke_Clan", Clan(type).Add("id", actor).Add("target", target)).Body;
  };
  EXPECT_EQ(change(protocol::ClanType::Promote, bea, bea), "Your clan role does not allow this.");
  EXPECT_EQ(change(protocol::ClanType::Promote, bea, cy), "Your clan role does not allow this.");
  EXPECT_EQ(change(protocol::ClanType::Kick, bea, cy), "Your clan role does not allow this.");
  // Reads the store directly, because a refusal in the reply would not prove that the role and the
  // membership were left alone.
  EXPECT_EQ(store->FindAccountById(bea).Value()->ClanRank, ClanRole::Member);
  EXPECT_EQ(store->FindAccountById(cy).Value()->ClanId, clanId);

  EXPECT_EQ(change(protocol::ClanType::Promote, leader, bea), "done");
  EXPECT_EQ(change(protocol::ClanType::Kick, leader, cy), "done");
  EXPECT_EQ(join(dan), "done");  // a place came free
  auto members = protocol::ParseClanMembers(
      Post("ke_Clan", Clan(protocol::ClanType::Members).Add("clanID", clanId)).Body);
  ASSERT_TRUE(members);
  ASSERT_EQ(members.Value().size(), 3u);
  // Bea was refused when she asked for herself but has role 1 now, because the leader promoted
  // her.
  EXPECT_EQ(members.Value()[1].Name, "bea");
  EXPECT_EQ(members.Value()[1].Role, 1);
  // Dan is a member by now, yet the missing field decides the answer: a 400 status and not the
  // text about being in a clan.
  EXPECT_EQ(Post("ke_Clan", Clan(protocol::ClanType::Join).Add("id", dan)).Status, 400);  // no clanID
}

TEST_F(PlayerScripts, RankingAndSchemaStatus) {
  EXPECT_EQ(Post("ke_Ranking", protocol::RankingForm(std::nullopt, 10)).Body, "10");
  Register("tom", "pw");
  Register("uma", "pw");
  // Tom has saved nothing yet, so this puts uma first and tom second of two.
  ASSERT_EQ(Post("ke_DataBase", protocol::ProgressSaveForm("uma", 9, 1, 900, Secret)).Body, "success");
  auto ranking = protocol::ParseRankingReply(Post("ke_Ranking", protocol::RankingForm("tom", 10)).Body);
  ASSERT_TRUE(ranking) << ranking.ErrorText();
  ASSERT_EQ(ranking.Value().Lines.size(), 2u);
  EXPECT_EQ(ranking.Value().Lines[0].NickName, "umaNick");
  EXPECT_EQ(ranking.Value().OwnPlace, 2);

  // Within its lifetime the answer serves the same request again, a save notwithstanding.
  ASSERT_EQ(Post("ke_DataBase", protocol::ProgressSaveForm("tom", 20, 1, 2000, Secret)).Body, "success");
  const auto again = protocol::ParseRankingReply(Post("ke_Ranking", protocol::RankingForm("tom", 10)).Body);
  ASSERT_TRUE(again) << again.ErrorText();
  // Tom's 2000 already beats uma's 900 in the store, but the reused answer still has him second.
  EXPECT_EQ(again.Value().OwnPlace, 2);
  // A lifetime of zero ends the reuse once Rebuild has applied it. The same request is then worked
  // out afresh and tom moves from second place to first.
  settings.RankingLifetime = std::chrono::milliseconds(0);
  Rebuild();
  const auto fresh = protocol::ParseRankingReply(Post("ke_Ranking", protocol::RankingForm("tom", 10)).Body);
  ASSERT_TRUE(fresh) << fresh.ErrorText();
  EXPECT_EQ(fresh.Value().OwnPlace, 1);
  EXPECT_EQ(fresh.Value().Lines[0].NickName, "tomNick");

  // The status request needs nothing but the hash made with the secret, and the empty form at the
  // end shows that leaving it out gives 403.
  const Form creator = Form().Add("hash", protocol::RequestHash("", Secret));
  const auto status = Post("ke_DatabaseCreator", creator).Body;
  // Checks just the start of the reply, which names the kind of store in use, so what comes after
  // it may change without breaking the test.
  EXPECT_EQ(status.rfind("success|sqlite|", 0), 0u) << status;
  EXPECT_EQ(Post("ke_DatabaseCreator", Form()).Status, 403);
}

}  // namespace
}  // namespace rask::server::test
