/*
 * Plays one scripted match and checks what the player would see, writing the findings to the
 * transcript as "hud" notes. The helpers read live scene objects: the weapon preview's sprite, the
 * camera pivot's rotation, and the music's fader and source. The flow follows the match's own
 * course, from spawn through weapon switching, looking around, the pick-up prompt and the music to
 * the bot's kill, the respawn and the end, so its steps cannot be freely reordered.
 */
#include <cmath>
#include <cstdio>
#include <string>

#include "game/lobby/LobbyScene.h"
#include "game/match/MatchHud.h"
#include "game/match/MatchScene.h"
#include "platform/engine/math/Mathf.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/world/Audio.h"
#include "presentation/ke_AudioFader.h"
#include "tools/rask/play/Steps.h"
#include "tools/rask/play/flows/Flows.h"
#include "tools/rask/play/flows/LoginSteps.h"

namespace rask::play {

namespace {

using Hud = MatchHudPaths;

std::string PreviewIcon(PlayerSession& player) {
  engine::GameObject* preview = FindActive(player.Engine(), Hud::WeaponPreview);
  const auto* image = preview != nullptr ? preview->GetComponent<engine::ui::Image>() : nullptr;
  // An empty name stands for a hidden preview, a missing image and an image without a sprite
  // alike; WaitForIcon and NoteIcon both rely on that.
  return image != nullptr && image->GetSprite() ? image->GetSprite()->Name : std::string();
}

// Degrees the camera pivot is rolled by; none when the player is not spawned.
bool PivotRoll(PlayerSession& player, float& degrees) {
  engine::GameObject* pivot = FindActive(player.Engine(), Hud::CameraPivot);
  if (pivot == nullptr) return false;
  const engine::Quaternion q = pivot->GetTransform().LocalRotation();
  // Reads the angle about the z axis from the quaternion's z and w, which assumes the pivot turns
  // about that axis alone. For example, z = -0.0087 with w near 1 gives about -1 degree.
  degrees = 2.0F * std::atan2(q.z, q.w) * engine::Mathf::Rad2Deg;
  return true;
}

std::string Fixed(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
  return text;
}

StepPtr NoteIcon(const char* when) {
  // Checks once without waiting, so the icon must already show when this step runs. It fails only
  // on an empty name; it does not compare the icon with the earlier one.
  return Do(std::string("note the weapon icon ") + when, [when](PlayerSession& player) {
    const std::string icon = PreviewIcon(player);
    if (icon.empty()) return StepResult::Fail("the weapon switcher shows no icon " + std::string(when));
    player.Note("hud", "weapon icon " + std::string(when) + ": " + icon);
    return StepResult::Done();
  });
}

StepPtr WaitForIcon(const char* what) {
  return WaitUntil(std::string("wait for the weapon icon ") + what,
                   [](PlayerSession& player) { return !PreviewIcon(player).empty(); });
}

StepPtr Look(float mouseX) {
  return Do("look with Mouse X " + Fixed(mouseX), [mouseX](PlayerSession& player) {
    // Sets the axis and returns at once; turning the view takes game time, so a PlayFor step
    // follows each Look in the flow.
    player.Engine().GetInput().SetAxis("Mouse X", mouseX);
    return StepResult::Done();
  });
}

StepPtr NoteRoll(bool expectRolled) {
  return Do(expectRolled ? "note the camera roll" : "note the level camera",
            [expectRolled](PlayerSession& player) {
              float roll = 0.0F;
              if (!PivotRoll(player, roll)) return StepResult::Fail("the local player has no camera pivot");
              // A look to positive Mouse X must roll the view negative by about 0.05 degrees or
              // more: -0.30 passes, while -0.02 or +0.30 fails. The level check allows 0.01
              // degrees either way for what remains of the easing.
              if (expectRolled && roll > -0.05F)
                return StepResult::Fail("the view did not roll against the look: " + Fixed(roll));
              if (!expectRolled && std::fabs(roll) > 0.01F)
                return StepResult::Fail("the view stayed rolled: " + Fixed(roll));
              player.Note("hud", expectRolled ? "camera roll " + Fixed(roll) + " degrees" : "camera level");
              return StepResult::Done();
            });
}

// The fade has ended when the fader runs no task and its source plays.
StepPtr NoteMusicAtFadeEnd() {
  auto faded = [](PlayerSession& player) {
    engine::GameObject* music = FindActive(player.Engine(), Hud::Music);
    const auto* fader = music != nullptr ? music->GetComponent<ke_AudioFader>() : nullptr;
    const auto* source = music != nullptr ? music->GetComponent<engine::AudioSource>() : nullptr;
    // An idle fader alone proves nothing, because it also has no task before a fade begins; the
    // playing source is required as well.
    return fader != nullptr && source != nullptr && source->IsPlaying() && fader->RunningTaskCount() == 0;
  };
  return WaitUntil("wait for the music to fade in", faded);
}

}  // namespace

Flow MatchHudFlow() {
  Flow flow("match-hud");
  flow.Then(Press(LobbyScenePaths::PlayButton));
  flow.Then(WaitForScene(std::string(MatchSceneName), login::ServerWait));
  flow.Then(WaitForText(Hud::Notice, "PLAYER STAR:"));
  flow.Then(WaitForIcon("after the spawn"));
  flow.Then(NoteIcon("after the spawn"));
  flow.Then(Press(Hud::NextWeapon));
  flow.Then(NoteIcon("after next"));
  flow.Then(Press(Hud::PreviousWeapon));
  flow.Then(NoteIcon("after previous"));
  flow.Then(Look(1.0F));
  flow.Then(PlayFor("look around", 0.3));
  flow.Then(NoteRoll(true));
  // The axis is put back to zero before the level check, and the pause after it gives the roll
  // time to settle.
  flow.Then(Look(0.0F));
  flow.Then(PlayFor("hold the view still", 0.4));
  flow.Then(NoteRoll(false));
  flow.Then(WaitForText(Hud::PickUpPrompt, "Pick up"));
  flow.Then(NoteMusicAtFadeEnd());
  flow.Then(Do("note the music volume", [](PlayerSession& player) {
    engine::GameObject* music = FindActive(player.Engine(), Hud::Music);
    const auto* source = music != nullptr ? music->GetComponent<engine::AudioSource>() : nullptr;
    if (source == nullptr) return StepResult::Fail("the match has no music");
    player.Note("hud", "music volume " + Fixed(source->Volume()) + " at fade end");
    return StepResult::Done();
  }));
  // A bot kills the player: the kill camera, then the count-down.
  flow.Then(WaitForText(Hud::KillCamSpectating, "SPECTATING:", 20.0));
  // The spawn and the respawn show the same words on the same notice. Seeing the count-down first
  // ensures that the next wait matches the respawn and not text left from the first spawn.
  flow.Then(WaitForText(Hud::Notice, "RESPAWN IN:"));
  flow.Then(WaitForText(Hud::Notice, "PLAYER STAR:", 10.0));
  flow.Then(WaitForIcon("after the respawn"));
  flow.Then(NoteIcon("after the respawn"));
  // The end of the match saves progress and play time; back in the lobby
  // once the saves are through.
  flow.Then(Press(MatchScenePaths::EndMatchButton));
  flow.Then(WaitForObject(LobbyScenePaths::PlayButton, login::ServerWait));
  return flow;
}

}  // namespace rask::play
