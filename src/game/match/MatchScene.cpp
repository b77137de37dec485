// The match scene: room menu, score line, the player's buttons, the closing fade.

#include "game/match/MatchScene.h"

#include <string>

#include "analytics/ClickDetector.h"
#include "analytics/FirebaseLogBehavior.h"
#include "game/controls/MatchTouchControls.h"
#include "game/framework/ke_MatchEnd.h"
#include "game/match/MatchHud.h"
#include "game/match/MatchRoom.h"
#include "game/match/MatchWeaponsHud.h"
#include "game/widgets/SceneWidgets.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/UIFactory.h"

namespace rask {

namespace {

// The local player's weapon lines and buttons; the weapons themselves come
// with the player when it spawns.
void BuildWeaponsHud(engine::Engine& engine, engine::GameObject& canvas) {
  // The text references set here are what the component writes to in each LateUpdate.
  auto& hud = canvas.AddComponent<MatchWeaponsHud>();
  hud.WeaponText = &scene::Label(engine, "WeaponLine", canvas, {0.0F, -440.0F}, {}, {1000.0F, 40.0F});
  hud.ScopeText = &scene::Label(engine, "ScopeLine", canvas, {0.0F, -490.0F}, {}, {1000.0F, 40.0F});
  engine::ui::Image& vignette = scene::Cover(engine, "Vignette", canvas, {1920.0F, 1080.0F}, false);
  // Starts hidden. The image is kept on the HUD component, which passes it to the local player's
  // weapons once it finds them.
  vignette.GetGameObject().SetActive(false);
  hud.Vignette = &vignette;
  scene::Button(engine, "SwitchWeaponButton", canvas, {-400.0F, -200.0F}, "Switch weapon",
                scene::Call(hud, &MatchWeaponsHud::SwitchWeapon));
  scene::Button(engine, "AimButton", canvas, {400.0F, -200.0F}, "Aim",
                scene::Call(hud, &MatchWeaponsHud::ToggleAim));
}

}  // namespace

// The room and the end-of-match component come before the buttons, because the listeners are bound
// to the room and the room refers to the end flow.
void BuildMatchScene(engine::Engine& engine) {
  engine::GameObject& canvas = engine::ui::CreateCanvas(engine, MatchScenePaths::Canvas);
  canvas.AddComponent<ClickDetector>();
  canvas.AddComponent<FirebaseLogBehavior>();
  auto& room = canvas.AddComponent<MatchRoom>();
  auto& end = canvas.AddComponent<ke_MatchEnd>();
  // Without this link the End match and Leave buttons would do nothing, since MatchRoom checks the
  // reference before calling through it.
  room.MatchEnd = &end;
  room.ScoreText = &scene::Label(engine, "ScoreLine", canvas, {0.0F, 460.0F});
  scene::Button(engine, "KillButton", canvas, {-400.0F, 0.0F}, "Kill",
                scene::Call(room, &MatchRoom::AddKill));
  scene::Button(engine, "DeathButton", canvas, {0.0F, 0.0F}, "Die", scene::Call(room, &MatchRoom::AddDeath));
  scene::Button(engine, "EndMatchButton", canvas, {400.0F, 0.0F}, "End match",
                scene::Call(room, &MatchRoom::EndMatch));
  scene::Button(engine, "LeaveButton", canvas, {0.0F, -200.0F}, "Leave match",
                scene::Call(room, &MatchRoom::Leave));
  BuildMatchTouchControls(engine, canvas);
  BuildWeaponsHud(engine, canvas);

  // The room is passed on so that a scripted death lands in the same tally as a press of the Die
  // button.
  BuildMatchHud(engine, canvas, room);

  // Over everything and blocking presses once it shows: nothing is pressed
  // while the match is being left.
  engine::ui::Image& fade = scene::Cover(engine, "Fade", canvas, {1920.0F, 1080.0F}, true);
  // The end flow gets this group to set the fade's alpha. It starts at zero on an inactive object,
  // so the cover neither shows nor blocks presses during play.
  auto& group = fade.GetGameObject().AddComponent<engine::ui::CanvasGroup>();
  group.SetAlpha(0.0F);
  fade.GetGameObject().SetActive(false);
  end.FadeAlpha = &group;
}

// Hands the builder over as a function instead of calling it, and gives the registry's status back
// to the caller.
Status RegisterMatchScene(engine::Engine& engine) {
  return engine.GetScenes().Register(MatchSceneIndex, std::string(MatchSceneName), BuildMatchScene);
}

}  // namespace rask
