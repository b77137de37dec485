// "customize": in the lobby's customizer the player dresses the weapon it
// plays (the default weapon of a new account) with a red dot and an extended
// magazine and a camouflage bought with coins (a free one when the coins are
// short), then starts a match, whose first-person gun shows all of it.

#include <memory>
#include <string>

#include "backend/SceneIndex.h"
#include "datastore/ke_DataBase.h"
#include "game/lobby/LobbyScene.h"
#include "game/lobby/WeaponWindows.h"
#include "game/match/MatchScene.h"
#include "tools/rask/play/PlayerSession.h"
#include "tools/rask/play/Steps.h"
#include "tools/rask/play/flows/Flows.h"
#include "tools/rask/play/flows/LoginSteps.h"

namespace rask::play {

namespace {

std::string Entry(int index) { return WeaponWindowPaths::EntryPrefix + std::to_string(index); }

struct CustomizePlan {
  Branch Buying = std::make_shared<bool>(false);
  std::string Camo = "Desert";
};

}  // namespace

Flow CustomizeFlow() {
  using Paths = WeaponWindowPaths;
  auto plan = std::make_shared<CustomizePlan>();
  Flow flow("customize");
  flow.Then(PressUntilShown(Paths::CustomizeButton, Paths::CustomizerWeapon));
  flow.Then(WaitForText(Paths::CustomizerWeapon, CustomizedWeapon()));
  flow.Then(Press(Paths::NextSight));
  flow.Then(WaitForText(Entry(1), "Sights: Red Dot"));
  flow.Then(Press(Paths::NextMagazine));
  flow.Then(WaitForText(Entry(3), "Magazines: Extended Magazine"));
  // Factory, Woodland and Desert are free; Urban costs coins.
  for (int i = 0; i < 3; ++i) flow.Then(Press(Paths::NextCamo));
  flow.Then(WaitForText(Entry(4), "Camouflage: Urban (300 coins)"));
  flow.Then(Do("look at the coins", [plan](PlayerSession& player) {
    ke_DataBase* store = ke_DataBase::Instance();
    if (store == nullptr || store->LocalUser == nullptr) return StepResult::Fail("no signed-in player");
    *plan->Buying = store->LocalUser->Coins >= CustomizedCamoPrice();
    if (*plan->Buying) {
      plan->Camo = "Urban";
    } else {
      player.Note("flow", "customize keeps the free Desert: " + std::to_string(store->LocalUser->Coins) +
                              " coins, Urban costs " + std::to_string(CustomizedCamoPrice()));
    }
    return StepResult::Done();
  }));
  flow.Then(OnlyIf(plan->Buying, Press(Paths::BuyCamo)));
  flow.Then(
      OnlyIf(plan->Buying, WaitForText(Paths::CustomizerMessage, "Camouflage bought.", login::ServerWait)));
  flow.Then(Press(Paths::CustomizerClose));

  flow.Then(Press(LobbyScenePaths::PlayButton));
  flow.Then(WaitForScene(std::string(MatchSceneName), login::ServerWait));
  flow.Then(WaitUntil("the match's gun dressed as chosen", [plan](PlayerSession& player) {
    const std::string line = TextAt(player.Engine(), MatchScenePaths::WeaponLine);
    const std::string expected =
        CustomizedWeapon() + " | Bullets 40 | Aim zoom 40 | Spread 1.6 | Extra damage 0 | Camouflage Camos/" +
        plan->Camo +
        "_HK416 | Attachments No Suppressor, Red Dot, No Foregrip, "
        "Extended Magazine";
    return line == expected;
  }));
  flow.Then(Do("read the gun", [](PlayerSession& player) {
    player.Note("gun", TextAt(player.Engine(), MatchScenePaths::WeaponLine));
    return StepResult::Done();
  }));
  return flow;
}

}  // namespace rask::play
