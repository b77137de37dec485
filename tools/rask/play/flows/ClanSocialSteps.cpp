/*
 * Appends short runs of steps to the caller's flow; moving into or out of the clan menu ends with
 * a wait bounded by login::ServerWait.
 */
#include "tools/rask/play/flows/ClanSocialSteps.h"

#include "backend/SceneIndex.h"
#include "game/clan/ClanScene.h"
#include "game/lobby/LobbyScene.h"
#include "tools/rask/play/Steps.h"
#include "tools/rask/play/flows/LoginSteps.h"

namespace rask::play::clan {

void EnterClanMenu(Flow& flow) {
  flow.Then(Press(LobbyScenePaths::ClansButton));
  flow.Then(WaitForScene(std::string(ClanMenuSceneName), login::ServerWait));
}

void BackToLobby(Flow& flow) {
  flow.Then(Press(ClanScenePaths::BackButton));
  flow.Then(WaitForObject(LobbyScenePaths::PlayButton, login::ServerWait));
}

void ConfirmPrompt(Flow& flow, const std::string& question) {
  // Waiting for the expected question keeps Yes from being pressed on a different prompt.
  flow.Then(WaitForText(ClanScenePaths::ConfirmQuestion, question));
  flow.Then(Press(ClanScenePaths::ConfirmYes));
}

}  // namespace rask::play::clan
