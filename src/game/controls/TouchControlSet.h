#pragma once
// The match's on-screen touch controls as the game authors them: object
// names (the join between the layout editor and every match), default sizes
// and anchored positions (centre anchors on the screen's canvas). The editor
// shows the same set, so a saved layout lands where the player put it.

#include <array>

#include "platform/engine/Engine.h"
#include "platform/engine/math/Vector.h"

namespace rask {

struct TouchControl {
  const char* Name;
  engine::Vector2 DefaultSize;
  engine::Vector2 DefaultPos;
};

inline constexpr std::array<TouchControl, 4> TouchControls = {{
    {"Joystick", {300.0F, 300.0F}, {-700.0F, -280.0F}},
    {"FireButton", {200.0F, 200.0F}, {720.0F, -300.0F}},
    {"JumpButton", {140.0F, 140.0F}, {520.0F, -420.0F}},
    {"AimButton", {140.0F, 140.0F}, {780.0F, -60.0F}},
}};

// The controls on a match canvas: the fixed joystick (with its handle) and
// the buttons, each carrying LoadControlPreferences and a group fade.
void BuildMatchTouchControls(engine::Engine& engine, engine::GameObject& canvas);

}  // namespace rask
