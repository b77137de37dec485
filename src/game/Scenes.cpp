/*
 * Registers the game's scenes with an engine, one after the other, starting with the login scene.
 * The first registration that fails ends the sequence and its Status goes back to the caller;
 * scenes registered before it are not taken back here.
 */
#include "game/Scenes.h"

#include "backend/ke_LoginProDataBase.h"
#include "game/clan/ClanScene.h"
#include "game/controls/ControlEditorScene.h"
#include "game/lobby/LobbyScene.h"
#include "game/match/MatchScene.h"

namespace rask {

Status RegisterScenes(engine::Engine& engine) {
  std::string mainMenu = "NextLevelName";
  {
    // The settings are read inside this scope, which closes before the first registration; only
    // the name leaves the block.
    engine::Engine::Scope scope(engine);
    if (auto* settings = ke_LoginProDataBase::Instance()) mainMenu = settings->OnLoginLoadLevel;
  }
  engine::SceneManager& scenes = engine.GetScenes();
  if (Status s = scenes.Register(LoginSceneIndex, std::string(LoginSceneName), BuildLoginScene); !s) return s;
  if (Status s = RegisterLobbyScene(engine, mainMenu); !s) return s;
  if (Status s = RegisterMatchScene(engine); !s) return s;
  if (Status s =
          scenes.Register(AdminPanelSceneIndex, std::string(AdminPanelSceneName),
                          [](engine::Engine& e) { BuildPlainScene(e, std::string(AdminPanelSceneName)); });
      !s) {
    return s;
  }
  if (Status s = RegisterControlEditorScene(engine); !s) return s;
  return RegisterClanScene(engine);
}

}  // namespace rask
