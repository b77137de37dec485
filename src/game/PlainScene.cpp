// Scenes that exist so that loading them works, until their content lands.

#include "game/Scenes.h"

namespace rask {

void BuildPlainScene(engine::Engine& engine, const std::string& name) { engine.CreateGameObject(name); }

}  // namespace rask
