/*
 * Presses Continue in the login scene and waits until the scene named by the login settings'
 * OnLoginLoadLevel is active.
 */
#include "backend/ke_LoginProDataBase.h"
#include "game/LoginScene.h"
#include "tools/rask/play/Steps.h"
#include "tools/rask/play/flows/Flows.h"
#include "tools/rask/play/flows/LoginSteps.h"

namespace rask::play {

Flow EnterLobbyFlow() {
  Flow flow("enter-lobby");
  flow.Then(Press(LoginScenePaths::ContinueButton));
  flow.Then(WaitUntil(
      "wait for the main menu",
      [](PlayerSession& player) {
        engine::Engine& engine = player.Engine();
        const ke_LoginProDataBase* settings = ke_LoginProDataBase::Instance();
        const auto& scenes = engine.GetScenes();
        // A pending load keeps the wait going, as does a missing settings object, so a scene about
        // to be replaced does not count.
        return settings != nullptr && !scenes.HasPendingLoad() &&
               scenes.ActiveScene().Name == settings->OnLoginLoadLevel;
      },
      login::ServerWait));
  return flow;
}

}  // namespace rask::play
