#pragma once
// The match's HUD and world, assembled in code beside the room menu: the
// framework's game manager, match menu and object pool, the music that fades
// in, a jump pad, the team labels, the bots' name plates, the notice line,
// the pick-up prompt, the touch weapon switcher, the kill camera panel, the
// last-killer label, and the scripted match that plays it all out.

#include "game/match/MatchRoom.h"
#include "platform/engine/Engine.h"

namespace rask {

struct MatchHudPaths {
  static constexpr const char* Notice = "MatchCanvas/Notice";
  static constexpr const char* PickUpPrompt = "MatchCanvas/PickUpPrompt";
  static constexpr const char* Team1Label = "MatchCanvas/Team1Label";
  static constexpr const char* Team2Label = "MatchCanvas/Team2Label";
  static constexpr const char* NamePlates = "MatchCanvas/NamePlates";
  static constexpr const char* NextWeapon = "MatchCanvas/WeaponSwitcher/NextWeapon";
  static constexpr const char* PreviousWeapon = "MatchCanvas/WeaponSwitcher/PreviousWeapon";
  static constexpr const char* WeaponPreview = "MatchCanvas/WeaponSwitcher/WeaponPreview";
  static constexpr const char* KillCam = "MatchCanvas/KillCamUI";
  static constexpr const char* KillCamTitle = "MatchCanvas/KillCamUI/Title";
  static constexpr const char* KillCamKiller = "MatchCanvas/KillCamUI/KillerName";
  static constexpr const char* KillCamHealth = "MatchCanvas/KillCamUI/KillerHealth";
  static constexpr const char* KillCamGun = "MatchCanvas/KillCamUI/GunName";
  static constexpr const char* KillCamSpectating = "MatchCanvas/KillCamUI/Spectating";
  static constexpr const char* LastKiller = "MatchCanvas/LastKiller/Name";
  static constexpr const char* LocalPlayer = "LocalPlayer";
  static constexpr const char* CameraPivot = "LocalPlayer/CameraPivot";
  static constexpr const char* Music = "Music";
  static constexpr const char* JumpPad = "JumpPad";
  static constexpr const char* Match = "MatchScript";
};

// Builds the HUD into canvas and the world beside it; room counts the local
// player's deaths.
void BuildMatchHud(engine::Engine& engine, engine::GameObject& canvas, MatchRoom& room);

}  // namespace rask
