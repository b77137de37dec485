#include "game/lobby/LobbyScene.h"
#include "game/match/MatchScene.h"
#include "tools/rask/play/Steps.h"
#include "tools/rask/play/flows/Flows.h"
#include "tools/rask/play/flows/LoginSteps.h"

namespace rask::play {

Flow MatchFlow(int kills, int deaths) {
  using Paths = MatchScenePaths;
  Flow flow("match");
  flow.Then(Press(LobbyScenePaths::PlayButton));
  flow.Then(WaitForScene(std::string(MatchSceneName), login::ServerWait));
  for (int i = 0; i < kills; ++i) flow.Then(Press(Paths::KillButton));
  for (int i = 0; i < deaths; ++i) flow.Then(Press(Paths::DeathButton));
  flow.Then(
      WaitForText(Paths::ScoreLine, "Kills " + std::to_string(kills) + "  Deaths " + std::to_string(deaths)));
  // The end of the match saves progress, play time, coins and clan score and
  // returns to the lobby only once the saves are through.
  flow.Then(Press(Paths::EndMatchButton));
  flow.Then(WaitForObject(LobbyScenePaths::PlayButton, login::ServerWait));
  return flow;
}

}  // namespace rask::play
