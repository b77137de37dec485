#pragma once
// The match's on-screen touch controls as the game authors them: object
// names (the join between the layout editor and every match), default sizes
// and anchored positions (centre anchors on the screen's canvas), clear of
// the match's other buttons (its Aim and Switch weapon buttons, the weapon
// switcher in the bottom right corner) and named apart from them. The editor shows the same set, so a saved
// layout lands where the player put it.

#include <array>

#include "platform/engine/math/Vector.h"

namespace rask {

struct TouchControl {
  enum class Kind { Stick, Button };
  const char* Name;
  Kind Type;
  engine::Vector2 DefaultSize;
  engine::Vector2 DefaultPos;
};

inline constexpr std::array<TouchControl, 4> TouchControls = {{
    {"Joystick", TouchControl::Kind::Stick, {300.0F, 300.0F}, {-750.0F, -300.0F}},
    {"FireButton", TouchControl::Kind::Button, {200.0F, 200.0F}, {800.0F, -140.0F}},
    {"JumpButton", TouchControl::Kind::Button, {140.0F, 140.0F}, {640.0F, 120.0F}},
    {"CrouchButton", TouchControl::Kind::Button, {140.0F, 140.0F}, {840.0F, 120.0F}},
}};

}  // namespace rask
