// "clan-create": from the lobby into the clan menu, a new clan paid for with
// coins, and back to the lobby. A player short of the price passes the flow
// by (noted in the transcript, counted as completed: a flow that is not
// completed fails the player's run) and plays on without a clan; so does a
// player of a build without the clan menu.

#include <memory>
#include <string>

#include "backend/SceneIndex.h"
#include "backend/ke_LoginProDataBase.h"
#include "datastore/ke_DataBase.h"
#include "game/clan/ClanScene.h"
#include "game/lobby/LobbyScene.h"
#include "platform/engine/Engine.h"
#include "tools/rask/play/PlayerSession.h"
#include "tools/rask/play/Steps.h"
#include "tools/rask/play/flows/Flows.h"
#include "tools/rask/play/flows/LoginSteps.h"

namespace rask::play {

namespace {

struct ClanPlan {
  bool Skip = false;
  std::int32_t CoinsBefore = 0;
  std::int32_t Price = 0;
};

// A step that passes at once when the plan says the flow is not for this
// player.
class UnlessSkipped : public Step {
 public:
  UnlessSkipped(std::shared_ptr<const ClanPlan> clanPlan, StepPtr step)
      : Step(step->Description(), step->TimeoutSeconds()),
        plan(std::move(clanPlan)),
        inner(std::move(step)) {}
  std::string Action() const override { return plan->Skip ? std::string() : inner->Action(); }
  void Begin(PlayerSession& player) override {
    if (!plan->Skip) inner->Begin(player);
  }
  StepResult Poll(PlayerSession& player) override {
    return plan->Skip ? StepResult::Done() : inner->Poll(player);
  }
  void End() override {
    if (!plan->Skip) inner->End();
  }

 private:
  std::shared_ptr<const ClanPlan> plan;
  StepPtr inner;
};

}  // namespace

Flow ClanCreateFlow(const PlayerAccount& account) {
  using Paths = ClanScenePaths;
  auto plan = std::make_shared<ClanPlan>();
  Flow flow("clan-create");
  flow.Then(Do("look at the coins and the clan price", [plan](PlayerSession& player) {
    // A build whose scenes have no clan menu plays on without a clan.
    if (player.Engine().GetScenes().FindScene(std::string(ClanMenuSceneName)) == nullptr) {
      plan->Skip = true;
      player.Note("flow", "clan-create passed by: this build has no clan menu");
      return StepResult::Done();
    }
    ke_DataBase* store = ke_DataBase::Instance();
    const ke_LoginProDataBase* settings = ke_LoginProDataBase::Instance();
    if (store == nullptr || store->LocalUser == nullptr || settings == nullptr) {
      return StepResult::Fail("no signed-in player or account settings");
    }
    plan->CoinsBefore = store->LocalUser->Coins;
    plan->Price = settings->CreateClanPrice;
    plan->Skip = plan->CoinsBefore < plan->Price;
    if (plan->Skip) {
      player.Note("flow", "clan-create passed by: " + std::to_string(plan->CoinsBefore) +
                              " coins, a clan costs " + std::to_string(plan->Price));
    }
    return StepResult::Done();
  }));
  auto unlessSkipped = [&flow, plan](StepPtr step) {
    flow.Then(std::make_unique<UnlessSkipped>(plan, std::move(step)));
  };
  unlessSkipped(Press(LobbyScenePaths::ClansButton));
  unlessSkipped(WaitForScene(std::string(ClanMenuSceneName), login::ServerWait));
  // Run tags keep the names of one server's runs apart.
  unlessSkipped(TypeInto(Paths::ClanName, "Team " + account.UserName));
  unlessSkipped(Press(Paths::CreateButton));
  unlessSkipped(WaitForText(Paths::Message, "created!", login::ServerWait));
  unlessSkipped(WaitUntil(
      "the coins lowered by the clan price",
      [plan](PlayerSession&) {
        ke_DataBase* store = ke_DataBase::Instance();
        return store != nullptr && store->LocalUser != nullptr &&
               store->LocalUser->Coins == plan->CoinsBefore - plan->Price;
      },
      login::ServerWait));
  unlessSkipped(Press(Paths::BackButton));
  unlessSkipped(WaitForObject(LobbyScenePaths::PlayButton, login::ServerWait));
  return flow;
}

}  // namespace rask::play
