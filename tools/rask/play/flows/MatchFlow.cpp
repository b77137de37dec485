#include "game/lobby/LobbyScene.h"
#include "game/match/MatchScene.h"
#include "tools/rask/play/Steps.h"
#include "tools/rask/play/flows/Flows.h"
#include "tools/rask/play/flows/LoginSteps.h"

namespace rask::play {

Flow MatchFlow(int kills, int deaths, double matchSeconds) {
  using Paths = MatchScenePaths;
  Flow flow("match");
  flow.Then(Press(LobbyScenePaths::PlayButton));
  flow.Then(WaitForScene(std::string(MatchSceneName), login::ServerWait));
  // The kills and deaths come spread over the match, on the game's clock: the
  // play time the end of the match saves is whole seconds of it, so a match
  // played as fast as the frames go would save none.
  const int events = (kills > 0 ? kills : 0) + (deaths > 0 ? deaths : 0);
  const double slice = matchSeconds / (events + 1);
  for (int i = 0; i < kills; ++i) {
    flow.Then(PlayFor("play on", slice));
    flow.Then(Press(Paths::KillButton));
  }
  for (int i = 0; i < deaths; ++i) {
    flow.Then(PlayFor("play on", slice));
    flow.Then(Press(Paths::DeathButton));
  }
  flow.Then(
      WaitForText(Paths::ScoreLine, "Kills " + std::to_string(kills) + "  Deaths " + std::to_string(deaths)));
  flow.Then(PlayFor("play to the end of the match", slice));
  // The end of the match saves progress, play time, coins and clan score and
  // returns to the lobby only once the saves are through.
  flow.Then(Press(Paths::EndMatchButton));
  flow.Then(WaitForObject(LobbyScenePaths::PlayButton, login::ServerWait));
  return flow;
}

}  // namespace rask::play
