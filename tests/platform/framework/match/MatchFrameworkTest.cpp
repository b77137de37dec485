// The framework's match pieces as the HUD and world behaviours rely on them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/framework/match/ke_EventHub.h"
#include "platform/framework/match/ke_FirstPersonController.h"
#include "platform/framework/match/ke_GameManager.h"
#include "platform/framework/match/ke_GunManager.h"
#include "platform/framework/match/ke_KillFeed.h"
#include "platform/framework/match/ke_MatchMenu.h"
#include "platform/framework/match/ke_MonoBehaviour.h"
#include "platform/framework/match/ke_ObjectPool.h"
#include "platform/framework/match/ke_Room.h"
#include "platform/framework/match/ke_TeamSettings.h"
#include "platform/framework/match/ke_UpdateDispatcher.h"

namespace rask {
namespace {

using engine::GameObject;

// Builds an actor with just the fields these tests look at; the rest keep their defaults.
TROVPlayer Actor(std::string name, bool real, bool alive) {
  TROVPlayer actor;
  actor.Name = std::move(name);
  actor.isRealPlayer = real;
  actor.isAlive = alive;
  return actor;
}

KillFeed Kill(std::string killer, std::string killed) {
  KillFeed line;
  line.Killer = std::move(killer);
  line.Killed = std::move(killed);
  return line;
}

class MatchFrameworkTest : public ::testing::Test {
 protected:
  // The scope needs a finished engine, so the engine is declared first. Members are destroyed in
  // reverse order, so the scope also ends before its engine does. While it lasts, the static
  // Instance() calls find this engine.
  MatchFrameworkTest() : scope(engine) { engine.Step(0.1F); }
  engine::Engine engine;
  engine::Engine::Scope scope;
};

TEST_F(MatchFrameworkTest, TheGunManagerWrapsAroundAndReturnsTheIndexInHand) {
  auto& guns = engine.CreateGameObject("Guns").AddComponent<ke_GunManager>();
  // With no guns there is no valid index, so switching gives -1 and the current gun is null, where
  // a wrap-around by modulo would divide by zero.
  EXPECT_EQ(guns.SwitchNext(), -1);
  EXPECT_EQ(guns.SwitchPrevious(), -1);
  EXPECT_EQ(guns.CurrentGun(), nullptr);
  // The numbers are gun IDs, not positions. Starting from index 0, four steps forward give 1, 2,
  // 0, 1, and three steps back from there give 0, 2, 1. Index 1 holds the gun with ID 0, so an ID
  // of 0 is a real gun.
  guns.PlayerEquip = {{4}, {0}, {9}};
  std::vector<int> nexts;
  for (int i = 0; i < 4; ++i) nexts.push_back(guns.SwitchNext());
  EXPECT_EQ(nexts, (std::vector<int>{1, 2, 0, 1}));
  std::vector<int> previous;
  for (int i = 0; i < 3; ++i) previous.push_back(guns.SwitchPrevious());
  EXPECT_EQ(previous, (std::vector<int>{0, 2, 1}));
  EXPECT_EQ(guns.CurrentGun()->GunID, 0);
  // The valid indices are 0 to 2. A refused change leaves the gun in hand as it was.
  EXPECT_FALSE(guns.ChangeTo(3));
  EXPECT_FALSE(guns.ChangeTo(-1));
  EXPECT_EQ(guns.CurrentIndex(), 1);
}

TEST_F(MatchFrameworkTest, TheGameManagerListsActorsByName) {
  EXPECT_EQ(ke_GameManager::Instance(), nullptr);
  auto& manager = engine.CreateGameObject("GameManager").AddComponent<ke_GameManager>();
  EXPECT_EQ(ke_GameManager::Instance(), &manager);
  manager.SetActor(Actor("Sam", false, true));
  manager.SetActor(Actor("Lee", true, true));
  // The name is the key, compared exactly. The second "Sam" overwrites the first, which leaves two
  // actors and lets a single removal clear the name.
  manager.SetActor(Actor("Sam", false, false));
  ASSERT_EQ(manager.OtherActors.size(), 2U);
  ASSERT_NE(manager.FindActor("Sam"), nullptr);
  EXPECT_FALSE(manager.FindActor("Sam")->isAlive) << "replaced, not added";
  EXPECT_EQ(manager.FindActor("sam"), nullptr);
  EXPECT_TRUE(manager.RemoveActor("Sam"));
  EXPECT_FALSE(manager.RemoveActor("Sam"));
  EXPECT_EQ(manager.FindActor("Sam"), nullptr);
}

TEST_F(MatchFrameworkTest, ThePoolRecyclesAndHandsOutObjectsByName) {
  EXPECT_EQ(ke_ObjectPool::Instance(), nullptr);
  auto& pool = engine.CreateGameObject("ObjectPool").AddComponent<ke_ObjectPool>();
  GameObject& wall = engine.CreateGameObject("Wall");
  GameObject& decal = engine.CreateGameObject("Decal");
  // An object of that name exists in the scene, but the pool hands out only what was recycled into
  // it.
  EXPECT_EQ(pool.Take("Decal"), nullptr);
  pool.Recycle(decal);
  EXPECT_FALSE(decal.ActiveSelf());
  EXPECT_EQ(pool.Count(), 1U);
  EXPECT_EQ(pool.Take("Shell"), nullptr);
  // Taking an object activates it and puts it under the given parent. The wall is active itself,
  // which the check on the whole hierarchy below depends on.
  ASSERT_EQ(pool.Take("Decal", &wall), &decal);
  EXPECT_TRUE(decal.ActiveInHierarchy());
  EXPECT_EQ(decal.Parent(), &wall);
  EXPECT_EQ(pool.Take("Decal"), nullptr) << "handed out once";
  // Recycling deactivates an object, which would switch off the pool's own component, so this
  // request is ignored.
  pool.Recycle(pool.GetGameObject());
  EXPECT_TRUE(pool.GetGameObject().ActiveSelf()) << "the pool never recycles itself";
}

struct Probe : ke_MonoBehaviour {
  // Both update methods write through this pointer without a check, so it must be set before the
  // first step after the probe is added.
  std::vector<std::string>* order = nullptr;
  void Update() override { order->push_back(Name() + ".Update"); }
  void OnUpdate() override { order->push_back(Name() + ".OnUpdate"); }
};

TEST_F(MatchFrameworkTest, TheDispatcherCallsEnabledBehavioursOncePerFrameAfterTheirUpdate) {
  std::vector<std::string> order;
  auto& a = engine.CreateGameObject("a").AddComponent<Probe>();
  auto& b = engine.CreateGameObject("b").AddComponent<Probe>();
  a.order = &order;
  b.order = &order;
  engine.Step(0.1F);
  // All Update calls come before the first OnUpdate, not in pairs for each object, so OnUpdate can
  // count on every behaviour having updated in this frame.
  EXPECT_EQ(order, (std::vector<std::string>{"a.Update", "b.Update", "a.OnUpdate", "b.OnUpdate"}));
  order.clear();
  a.SetEnabled(false);
  // Destroy only marks the object, so b still exists when the next step begins and must be skipped
  // all the same. The second step covers the frame after it is gone.
  engine.Destroy(b.GetGameObject());
  engine.Step(0.1F);
  engine.Step(0.1F);
  EXPECT_TRUE(order.empty()) << "one disabled, the other marked for destruction";
  ASSERT_NE(ke_UpdateDispatcher::Find(engine), nullptr);
  // Disabling takes a behaviour off the dispatcher's list, rather than leaving it there to be
  // skipped.
  EXPECT_FALSE(ke_UpdateDispatcher::Find(engine)->IsRegistered(a));
}

TEST_F(MatchFrameworkTest, LandingAfterAPlatformJumpRaisesOneSmallImpact) {
  int impacts = 0;
  struct Counter {
    int* count;
    void Hit() { ++*count; }
  } counter{&impacts};
  ke_EventHub::Of(engine).OnSmallImpact.Add(&counter, &Counter::Hit);
  auto& controller = engine.CreateGameObject("Player").AddComponent<ke_FirstPersonController>();
  // The controller starts on the ground, so this landing follows no jump and raises nothing.
  controller.Land();
  // A jump needs a force above zero. NaN is included because every ordered comparison with it is
  // false: a test for "force <= 0" would let it through, while "force > 0" keeps it out.
  for (const float force : {0.0F, -3.0F, NAN}) controller.PlatformJump(force);
  EXPECT_TRUE(controller.IsGrounded());
  controller.PlatformJump(9.0F);
  EXPECT_FALSE(controller.IsGrounded());
  controller.Land();
  // The first landing used up the jump, so this one adds no impact and the count stays at 1.
  controller.Land();
  EXPECT_EQ(impacts, 1);
  EXPECT_EQ(controller.PlatformJumps(), 1);
}

TEST_F(MatchFrameworkTest, TheKillFeedKeepsWhoLastKilledTheLocalPlayer) {
  std::vector<std::string> heard;
  struct Listener {
    std::vector<std::string>* heard;
    void OnKill(const KillFeed& line) { heard->push_back(line.Killer + ">" + line.Killed); }
  } listener{&heard};
  ke_EventHub::Of(engine).OnKill.Add(&listener, &Listener::OnKill);
  ke_KillFeed& feed = ke_KillFeed::Of(engine);
  EXPECT_EQ(feed.LastLocalKiller(), "");
  // The flag says whether the local player is the one killed. The second line passes false, so it
  // reaches the listeners but leaves "Sam" as the last killer.
  feed.Add(Kill("Sam", "Me"), true);
  feed.Add(Kill("Me", "Lee"), false);
  EXPECT_EQ(feed.LastLocalKiller(), "Sam");
  EXPECT_EQ(heard, (std::vector<std::string>{"Sam>Me", "Me>Lee"}));
  // Brings the total to 22 lines, of which at most 8 are kept. The killer's name has to be stored
  // apart from the lines, or it would be lost once its line is dropped.
  for (int i = 0; i < 20; ++i) feed.Add(Kill("Bot", "Lee"), false);
  EXPECT_LE(feed.Lines().size(), 8U);
  EXPECT_EQ(feed.LastLocalKiller(), "Sam");
}

TEST_F(MatchFrameworkTest, TheRoomNumbersItsPlayersAndKnowsTheLocalOne) {
  ke_Room& room = ke_Room::Of(engine);
  EXPECT_EQ(room.LocalPlayer(), nullptr);
  EXPECT_EQ(room.Join("Sam", false).ActorNumber, 1);
  EXPECT_EQ(room.Join("Me", true).ActorNumber, 2);
  // Actor numbers start at 1 and identify a player; they are not positions. After number 1 leaves,
  // the next to join gets 3, so an old number cannot come to mean someone else.
  EXPECT_TRUE(room.Leave(1));
  EXPECT_FALSE(room.Leave(1));
  EXPECT_EQ(room.Join("Lee", false).ActorNumber, 3) << "numbers are not reused";
  ASSERT_NE(room.LocalPlayer(), nullptr);
  EXPECT_EQ(room.LocalPlayer()->NickName, "Me");
  EXPECT_EQ(room.Find(3)->NickName, "Lee");
  EXPECT_EQ(room.Find(1), nullptr);
}

TEST_F(MatchFrameworkTest, TeamColoursKeepTheirAlphaUnlessOneIsAsked) {
  const ke_TeamSettings& teams = ke_TeamSettings::Of(engine);
  EXPECT_EQ(teams.GetTeamColor(Team::Team1), teams.Team1Color);
  // The given alpha replaces the colour's own and is not multiplied with it, so 0.5 comes back
  // exactly and needs no tolerance.
  EXPECT_EQ(teams.GetTeamColor(Team::Team2, 0.5F).a, 0.5F);
  EXPECT_EQ(teams.GetTeamColor(Team::None), teams.NeutralColor);
  EXPECT_EQ(teams.GetTeamName(Team::All), "All");
  // A value outside the enum gets the name "None" instead of failing.
  EXPECT_EQ(teams.GetTeamName(static_cast<Team>(42)), "None");
}

TEST_F(MatchFrameworkTest, TheMatchMenuFreesTheCursorWhileOpen) {
  EXPECT_EQ(ke_MatchMenu::Instance(), nullptr);
  auto& menu = engine.CreateGameObject("Menu").AddComponent<ke_MatchMenu>();
  // A new menu is closed, so the cursor starts locked. Opening and closing then switch the lock
  // both ways.
  EXPECT_TRUE(menu.isCursorLocked());
  menu.OpenMenu(true);
  EXPECT_FALSE(menu.isCursorLocked());
  menu.OpenMenu(false);
  EXPECT_TRUE(menu.isCursorLocked());
}

}  // namespace
}  // namespace rask
