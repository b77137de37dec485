#pragma once
// A match scene, assembled in code: the room menu (MatchRoom) that starts
// the play-time measurement, the local player's score line, buttons for the
// scripted player (a kill, a death, the end of the match, leaving), and the
// framework's end-of-match flow with its closing fade, which returns to the
// lobby once the saves are done; the HUD, the world and the scripted match
// (MatchHud.h); the local player's weapons with their switch and aim buttons
// (LocalPlayerWeapons.h). Paths for tests and the demo player.

#include "backend/SceneIndex.h"
#include "platform/common/Result.h"
#include "platform/engine/Engine.h"

namespace rask {

struct MatchScenePaths {
  static constexpr const char* Canvas = "MatchCanvas";
  static constexpr const char* ScoreLine = "MatchCanvas/ScoreLine";
  static constexpr const char* KillButton = "MatchCanvas/KillButton";
  static constexpr const char* DeathButton = "MatchCanvas/DeathButton";
  static constexpr const char* EndMatchButton = "MatchCanvas/EndMatchButton";
  static constexpr const char* LeaveButton = "MatchCanvas/LeaveButton";
  static constexpr const char* Fade = "MatchCanvas/Fade";
  // The drawn weapon's values, camouflage and attachments; the scope's state.
  static constexpr const char* WeaponLine = "MatchCanvas/WeaponLine";
  static constexpr const char* ScopeLine = "MatchCanvas/ScopeLine";
  static constexpr const char* SwitchWeaponButton = "MatchCanvas/SwitchWeaponButton";
  // Aims the drawn weapon, and lowers it on the next press.
  static constexpr const char* AimButton = "MatchCanvas/AimButton";
};

// Builds the match scene into the engine (a scene builder).
void BuildMatchScene(engine::Engine& engine);

// Registers the match at MatchSceneIndex under MatchSceneName ("Match").
Status RegisterMatchScene(engine::Engine& engine);

}  // namespace rask
