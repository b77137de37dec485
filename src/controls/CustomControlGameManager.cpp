/*
 * Both actions pass a fixed scene index to the engine's scene loader and discard what the call
 * returns.
 */
#include "controls/CustomControlGameManager.h"

#include "backend/SceneIndex.h"
#include "platform/engine/Engine.h"

namespace rask {

void CustomControlGameManager::LoadMainMenu() {
  static_cast<void>(GetEngine().GetScenes().LoadScene(MainMenuSceneIndex));
}

void CustomControlGameManager::LoadCustomizableControlScene() {
  static_cast<void>(GetEngine().GetScenes().LoadScene(ControlEditorSceneIndex));
}

}  // namespace rask
