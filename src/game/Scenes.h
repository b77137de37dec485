#pragma once
// The game's scenes, assembled in code and registered with an engine by build
// index and name: the login scene (0), the main menu and lobby (1, named by
// the settings' OnLoginLoadLevel), "AdminPanel", "ClanMenu", the match and
// the control layout editor (8).
// One file (or folder) per scene builds it.

#include <string>
#include <string_view>

#include "backend/SceneIndex.h"
#include "platform/engine/Engine.h"

namespace rask {

// Registers every scene with the engine. The main menu takes its name from
// the account settings' OnLoginLoadLevel ("NextLevelName" without settings).
Status RegisterScenes(engine::Engine& engine);

// The builders, one per scene file.
void BuildLoginScene(engine::Engine& engine);
// A scene that only names itself: one root object called after the scene.
void BuildPlainScene(engine::Engine& engine, const std::string& name);

}  // namespace rask
