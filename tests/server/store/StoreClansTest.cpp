// Clans: creation, invitations, roles, leaving, search and score, on every backend.
#include <thread>
#include <vector>

#include "server/store/StoreFixture.h"

namespace rask::server::testing {
namespace {

TEST_F(StoreTest, ClanCreationTakesThePriceOnce) {
  const auto leader = MakeAccount("wade", 1500);
  const auto poor = MakeAccount("xena", 10);
  auto created = store->CreateClan(leader, "Night Owls", "we fly", 1000);
  ASSERT_TRUE(created.IsOk()) << created.ErrorText();
  EXPECT_EQ(created.Value().Outcome, ClanOutcome::Done);
  EXPECT_EQ(created.Value().Coins, 500);
  const Account a = Get(leader);
  EXPECT_EQ(a.ClanId, created.Value().ClanId);
  EXPECT_EQ(a.ClanRank, ClanRole::Leader);
  EXPECT_EQ(a.Coins, 500);
  EXPECT_EQ(store->CoinLedger(leader, 1).Value()[0].Cause, "clan");

  EXPECT_EQ(store->CreateClan(leader, "Second", "", 0).Value().Outcome, ClanOutcome::AlreadyInClan);
  EXPECT_EQ(store->CreateClan(poor, "night owls", "", 0).Value().Outcome, ClanOutcome::NameTaken);
  EXPECT_EQ(store->CreateClan(poor, "Rich", "", 11).Value().Outcome, ClanOutcome::Insufficient);
  EXPECT_EQ(store->CreateClan(999, "Ghosts", "", 0).Value().Outcome, ClanOutcome::NotFound);
  EXPECT_FALSE(store->CreateClan(poor, "", "", 0).IsOk());
  EXPECT_EQ(Get(poor).Coins, 10);
  EXPECT_EQ(Get(poor).ClanId, -1);

  auto clan = store->FindClan(created.Value().ClanId).Value();
  ASSERT_TRUE(clan.has_value());
  EXPECT_EQ(clan->Name, "Night Owls");
  EXPECT_EQ(clan->LeaderId, leader);
  EXPECT_EQ(clan->Members, 1);
}

TEST_F(StoreTest, RacingClanCreationsWithOneNameMakeOne) {
  std::vector<std::int32_t> founders;
  for (int i = 0; i < 8; ++i) founders.push_back(MakeAccount("founder" + std::to_string(i), 100));
  auto other = Open();
  std::atomic<int> made{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&, i] {
      Store& s = (i % 2 == 0) ? *store : *other;
      auto result = s.CreateClan(founders[static_cast<std::size_t>(i)], "Same Name", "", 50);
      if (result && result.Value().Outcome == ClanOutcome::Done) ++made;
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(made.load(), 1);
  int charged = 0;
  for (auto id : founders) charged += Get(id).Coins == 50 ? 1 : 0;
  EXPECT_EQ(charged, 1);  // only the winner paid
}

class ClanRolesTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    if (IsSkipped()) return;
    leader = MakeAccount("lead", 100);
    clan = store->CreateClan(leader, "Roles", "", 0).Value().ClanId;
    officer = MakeAccount("officer");
    member = MakeAccount("member");
    member2 = MakeAccount("member2");
    outsider = MakeAccount("outsider");
    Join(officer);
    Join(member);
    Join(member2);
    ASSERT_EQ(store->PromoteMember(leader, officer).Value().Outcome, ClanOutcome::Done);
  }

  void Join(std::int32_t id) {
    const std::string name = Get(id).Name;
    ASSERT_EQ(store->InviteToClan(leader, name).Value().Outcome, ClanOutcome::Done);
    ASSERT_EQ(store->AcceptInvitation(id, clan).Value().Outcome, ClanOutcome::Done);
  }

  ClanRole RoleOf(std::int32_t id) { return Get(id).ClanRank; }

  std::int32_t leader = 0, officer = 0, member = 0, member2 = 0, outsider = 0, clan = -1;
};

TEST_F(ClanRolesTest, InvitationsCanBeAcceptedOrDeclinedOnce) {
  const auto guest = MakeAccount("guest");
  EXPECT_EQ(store->InviteToClan(member, "guest").Value().Outcome, ClanOutcome::NotAllowed);  // members cannot
  EXPECT_EQ(store->InviteToClan(outsider, "guest").Value().Outcome, ClanOutcome::NotMember);
  EXPECT_EQ(store->InviteToClan(officer, "nobody").Value().Outcome, ClanOutcome::NotFound);
  EXPECT_EQ(store->InviteToClan(officer, Get(member).Name).Value().Outcome, ClanOutcome::AlreadyInClan);
  EXPECT_EQ(store->InviteToClan(officer, "guest").Value().Outcome, ClanOutcome::Done);
  EXPECT_EQ(store->InviteToClan(leader, "guest").Value().Outcome, ClanOutcome::Done);  // already invited
  const auto rival = MakeAccount("rival", 10);
  const auto rivalClan = store->CreateClan(rival, "Rivals", "", 0).Value().ClanId;
  ASSERT_EQ(store->InviteToClan(rival, "guest").Value().Outcome, ClanOutcome::Done);
  EXPECT_EQ(Get(guest).ClanInvitations, (std::vector<std::int32_t>{clan, rivalClan}));

  EXPECT_EQ(store->DeclineInvitation(guest, rivalClan).Value().Outcome, ClanOutcome::Done);
  EXPECT_EQ(store->DeclineInvitation(guest, rivalClan).Value().Outcome, ClanOutcome::NoInvitation);
  EXPECT_EQ(store->AcceptInvitation(guest, rivalClan).Value().Outcome, ClanOutcome::NoInvitation);
  EXPECT_EQ(store->AcceptInvitation(guest, clan).Value().Outcome, ClanOutcome::Done);
  const Account g = Get(guest);
  EXPECT_EQ(g.ClanId, clan);
  EXPECT_EQ(g.ClanRank, ClanRole::Member);
  EXPECT_TRUE(g.ClanInvitations.empty());
  EXPECT_EQ(store->FindClan(clan).Value()->Members, 5);
}

TEST_F(ClanRolesTest, RoleChangesFollowRank) {
  struct Case {
    const char* what;
    std::function<Result<ClanResult>()> run;
    ClanOutcome expected;
  } cases[] = {
      {"member promotes member", [&] { return store->PromoteMember(member, member2); },
       ClanOutcome::NotAllowed},
      {"officer promotes member to officer", [&] { return store->PromoteMember(officer, member); },
       ClanOutcome::NotAllowed},
      {"officer kicks officer", [&] { return store->KickMember(officer, officer); }, ClanOutcome::NotAllowed},
      {"member promotes self", [&] { return store->PromoteMember(member, member); }, ClanOutcome::NotAllowed},
      {"officer promotes self", [&] { return store->PromoteMember(officer, officer); },
       ClanOutcome::NotAllowed},
      {"officer demotes leader", [&] { return store->DemoteMember(officer, leader); },
       ClanOutcome::NotAllowed},
      {"leader demotes member below member", [&] { return store->DemoteMember(leader, member); },
       ClanOutcome::NotAllowed},
      {"leader kicks outsider", [&] { return store->KickMember(leader, outsider); }, ClanOutcome::NotMember},
      {"outsider kicks member", [&] { return store->KickMember(outsider, member); }, ClanOutcome::NotMember},
      {"leader promotes member", [&] { return store->PromoteMember(leader, member); }, ClanOutcome::Done},
      {"leader promotes to commander", [&] { return store->PromoteMember(leader, member); },
       ClanOutcome::Done},
      {"nobody is made leader", [&] { return store->PromoteMember(leader, member); },
       ClanOutcome::NotAllowed},
      {"commander kicks officer", [&] { return store->KickMember(member, officer); }, ClanOutcome::Done},
      {"commander demotes leader", [&] { return store->DemoteMember(member, leader); },
       ClanOutcome::NotAllowed},
      {"leader demotes commander", [&] { return store->DemoteMember(leader, member); }, ClanOutcome::Done},
  };
  for (auto& c : cases) {
    auto result = c.run();
    ASSERT_TRUE(result.IsOk()) << c.what << ": " << result.ErrorText();
    EXPECT_EQ(result.Value().Outcome, c.expected) << c.what;
  }
  EXPECT_EQ(RoleOf(member), ClanRole::Officer);
  EXPECT_EQ(Get(officer).ClanId, -1);
  EXPECT_EQ(RoleOf(leader), ClanRole::Leader);
}

TEST_F(ClanRolesTest, LeaderLeavingHandsOverAndLastOneOutClosesTheClan) {
  ASSERT_EQ(store->LeaveClan(leader).Value().Outcome, ClanOutcome::Done);
  EXPECT_EQ(RoleOf(officer), ClanRole::Leader);  // highest rank takes over
  EXPECT_EQ(store->FindClan(clan).Value()->LeaderId, officer);
  EXPECT_EQ(store->LeaveClan(leader).Value().Outcome, ClanOutcome::NotMember);
  ASSERT_EQ(store->LeaveClan(officer).Value().Outcome, ClanOutcome::Done);
  EXPECT_EQ(RoleOf(member), ClanRole::Leader);  // then the longest member
  const auto late = MakeAccount("late");
  ASSERT_EQ(store->InviteToClan(member, "late").Value().Outcome, ClanOutcome::Done);
  ASSERT_EQ(store->LeaveClan(member2).Value().Outcome, ClanOutcome::Done);
  ASSERT_EQ(store->LeaveClan(member).Value().Outcome, ClanOutcome::Done);
  EXPECT_FALSE(store->FindClan(clan).Value().has_value());
  EXPECT_TRUE(Get(late).ClanInvitations.empty());
  EXPECT_EQ(store->AcceptInvitation(late, clan).Value().Outcome, ClanOutcome::NoInvitation);
}

TEST_F(ClanRolesTest, JoiningIsOpenUpToTheLimit) {
  const auto first = MakeAccount("first");
  const auto second = MakeAccount("second");
  struct Case {
    const char* what;
    std::int32_t account, clanId, limit;
    ClanOutcome expected;
  } cases[] = {
      {"no such clan", first, 999, 20, ClanOutcome::NotFound},
      {"no such account", 999, clan, 20, ClanOutcome::NotFound},
      {"already a member", member, clan, 20, ClanOutcome::AlreadyInClan},
      {"full at the limit", first, clan, 4, ClanOutcome::Full},
      {"room for one", first, clan, 5, ClanOutcome::Done},
      {"twice", first, clan, 20, ClanOutcome::AlreadyInClan},
      {"full again", second, clan, 5, ClanOutcome::Full},
  };
  for (const auto& c : cases) {
    auto result = store->JoinClan(c.account, c.clanId, c.limit);
    ASSERT_TRUE(result.IsOk()) << c.what << ": " << result.ErrorText();
    EXPECT_EQ(result.Value().Outcome, c.expected) << c.what;
  }
  EXPECT_EQ(Get(first).ClanId, clan);
  EXPECT_EQ(RoleOf(first), ClanRole::Member);
  EXPECT_EQ(Get(second).ClanId, -1);
  EXPECT_EQ(store->FindClan(clan).Value()->Members, 5);
}

// Joins and leaves of many players at once on two server nodes, the leader
// among those who leave.
TEST_F(StoreTest, ConcurrentJoinsAndLeavesKeepOneLeader) {
  const auto founder = MakeAccount("founder");
  const auto clan = store->CreateClan(founder, "Crowd", "", 0).Value().ClanId;
  std::vector<std::int32_t> players;
  for (int i = 0; i < 32; ++i) players.push_back(MakeAccount("crowd" + std::to_string(i)));
  auto other = Open();
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  for (int i = 0; i < 32; ++i) {
    threads.emplace_back([&, i] {
      Store& s = (i % 2 == 0) ? *store : *other;
      const auto id = players[static_cast<std::size_t>(i)];
      auto joined = s.JoinClan(id, clan, 64);
      if (!joined || joined.Value().Outcome != ClanOutcome::Done) ++failures;
      // Every third player leaves again; the founder leaves halfway.
      if (i % 3 == 0) {
        auto left = s.LeaveClan(id);
        if (!left || left.Value().Outcome != ClanOutcome::Done) ++failures;
      }
      if (i == 16) {
        auto left = s.LeaveClan(founder);
        if (!left || left.Value().Outcome != ClanOutcome::Done) ++failures;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);

  auto members = store->ClanMembers(clan).Value();
  std::size_t stayed = 0;
  for (int i = 0; i < 32; ++i) {
    const Account a = Get(players[static_cast<std::size_t>(i)]);
    EXPECT_EQ(a.ClanId, i % 3 == 0 ? -1 : clan) << a.Name;
    stayed += i % 3 == 0 ? 0 : 1;
  }
  EXPECT_EQ(Get(founder).ClanId, -1);
  ASSERT_EQ(members.size(), stayed);
  int leaders = 0;
  std::int32_t leaderId = 0;
  for (const auto& m : members) {
    if (m.Role == ClanRole::Leader) {
      ++leaders;
      leaderId = m.AccountId;
    }
  }
  EXPECT_EQ(leaders, 1);
  const auto found = store->FindClan(clan).Value();
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->LeaderId, leaderId);
  EXPECT_EQ(found->Members, static_cast<std::int32_t>(stayed));
}

TEST_F(StoreTest, ConcurrentJoinsStopAtTheLimit) {
  const auto founder = MakeAccount("founder");
  const auto clan = store->CreateClan(founder, "Small", "", 0).Value().ClanId;
  std::vector<std::int32_t> players;
  for (int i = 0; i < 32; ++i) players.push_back(MakeAccount("rush" + std::to_string(i)));
  auto other = Open();
  std::atomic<int> joined{0}, full{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 32; ++i) {
    threads.emplace_back([&, i] {
      Store& s = (i % 2 == 0) ? *store : *other;
      auto result = s.JoinClan(players[static_cast<std::size_t>(i)], clan, 10);
      if (result && result.Value().Outcome == ClanOutcome::Done) ++joined;
      if (result && result.Value().Outcome == ClanOutcome::Full) ++full;
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(joined.load(), 9);  // the founder holds the tenth place
  EXPECT_EQ(full.load(), 23);
  EXPECT_EQ(store->ClanMembers(clan).Value().size(), 10U);
}

TEST_F(StoreTest, ClanSearchIsLiteralAndTopClansByScore) {
  const char* names[] = {"Alpha 50%", "alpha_one", "Beta", "ALPHA"};
  std::vector<std::int32_t> clans;
  int n = 0;
  for (const char* name : names) {
    const auto owner = MakeAccount("owner" + std::to_string(n++));
    clans.push_back(store->CreateClan(owner, name, "", 0).Value().ClanId);
  }
  ASSERT_EQ(store->AddClanScore(clans[2], 30).Value(), WriteOutcome::Applied);
  ASSERT_EQ(store->AddClanScore(clans[1], 20).Value(), WriteOutcome::Applied);
  ASSERT_EQ(store->AddClanScore(clans[1], -5).Value(), WriteOutcome::Applied);
  EXPECT_EQ(store->AddClanScore(999, 1).Value(), WriteOutcome::NotFound);
  EXPECT_FALSE(store->AddClanScore(clans[0], 1LL << 40).IsOk());

  auto alpha = store->SearchClans("alpha", 10).Value();
  ASSERT_EQ(alpha.size(), 3U);
  EXPECT_EQ(alpha[0].Name, "alpha_one");  // best score first
  EXPECT_EQ(alpha[0].Score, 15);
  EXPECT_EQ(store->SearchClans("50%", 10).Value().size(), 1U);
  EXPECT_EQ(store->SearchClans("a_", 10).Value().size(), 1U);
  EXPECT_EQ(store->SearchClans("%", 10).Value().size(), 1U);
  EXPECT_TRUE(store->SearchClans("zeta", 10).Value().empty());

  auto top = store->TopClans(2).Value();
  ASSERT_EQ(top.size(), 2U);
  EXPECT_EQ(top[0].Name, "Beta");
  EXPECT_EQ(top[1].Name, "alpha_one");
}

}  // namespace
}  // namespace rask::server::testing
