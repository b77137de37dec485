// "scope": in the match the player draws the scoped sniper rifle, aims (the
// scope camera comes on and the lenses swap) and lowers it again (the
// resting state), then leaves the match for the lobby.

#include <string>

#include "game/lobby/LobbyScene.h"
#include "game/match/MatchScene.h"
#include "tools/rask/play/PlayerSession.h"
#include "tools/rask/play/Steps.h"
#include "tools/rask/play/flows/Flows.h"
#include "tools/rask/play/flows/LoginSteps.h"

namespace rask::play {

namespace {

constexpr const char* Aimed = "Scope camera on | render-texture lens shown";
constexpr const char* Resting = "Scope resting | ordinary lens shown";

StepPtr NoteScope(const char* what) {
  return Do(what, [](PlayerSession& player) {
    player.Note("scope", TextAt(player.Engine(), MatchScenePaths::ScopeLine));
    return StepResult::Done();
  });
}

}  // namespace

Flow ScopeFlow() {
  using Paths = MatchScenePaths;
  Flow flow("scope");
  flow.Then(Press(Paths::SwitchWeaponButton));
  flow.Then(WaitForText(Paths::WeaponLine, "AWP |"));
  flow.Then(WaitForText(Paths::ScopeLine, Resting));
  flow.Then(Press(Paths::AimButton));
  flow.Then(WaitForText(Paths::ScopeLine, Aimed));
  flow.Then(NoteScope("read the scope while aiming"));
  flow.Then(Press(Paths::AimButton));
  flow.Then(WaitForText(Paths::ScopeLine, Resting));
  flow.Then(NoteScope("read the scope at rest"));
  flow.Then(Press(Paths::LeaveButton));
  flow.Then(WaitForObject(LobbyScenePaths::PlayButton, login::ServerWait));
  return flow;
}

}  // namespace rask::play
