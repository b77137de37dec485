#pragma once
// The touch controls of a match canvas, from the authored set: the fixed
// joystick (with its handle) and the buttons, each carrying
// LoadControlPreferences and a group fade, so they come up in the layout the
// player saved in the editor.

#include "platform/engine/Engine.h"

namespace rask {

void BuildMatchTouchControls(engine::Engine& engine, engine::GameObject& canvas);

}  // namespace rask
