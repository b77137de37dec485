#pragma once
// The clan menu's social windows, assembled in code: the own clan with its
// member rows, the top clans, the clan search and the confirmation prompt
// of the clan manager; each window opens from a tab button at the top.

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace rask {

// Builds the windows and tab buttons into the clan menu's canvas.
void BuildClanWindows(engine::Engine& engine, engine::GameObject& canvas);

}  // namespace rask
