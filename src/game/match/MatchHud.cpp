// The match's HUD and world objects and the scripted match that drives them.

#include "game/match/MatchHud.h"

#include <memory>

#include "controls/ke_WeaponMobileSwitcher.h"
#include "game/match/ScriptedMatch.h"
#include "game/widgets/SceneWidgets.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/UIFactory.h"
#include "platform/engine/world/Audio.h"
#include "platform/engine/world/Collider.h"
#include "platform/framework/match/ke_GameManager.h"
#include "platform/framework/match/ke_MatchMenu.h"
#include "platform/framework/match/ke_ObjectPool.h"
#include "presentation/Playername.h"
#include "presentation/ke_AudioFader.h"
#include "presentation/ke_GameTexts.h"
#include "presentation/ke_GraphicTeamColor.h"
#include "presentation/ke_JumpPlatform.h"
#include "presentation/ke_KillCamUI.h"

namespace rask {

namespace {

// Tuning values for the builder below; the music volume and fade time go to the fader, not to the
// audio source.
constexpr float MusicVolume = 0.8F;
constexpr float MusicFadeSeconds = 2.0F;
constexpr float JumpPadForce = 12.0F;
constexpr engine::Vector2 SmallButton{120.0F, 80.0F};

// The label is created empty because applyTeamName leaves its wording, like its colour, to the
// component, which needs only the team.
void TeamLabel(engine::Engine& engine, const char* name, engine::GameObject& canvas, engine::Vector2 at,
               Team team) {
  engine::ui::Text& label = scene::Label(engine, name, canvas, at, {}, {300.0F, 40.0F});
  auto& colour = label.GetGameObject().AddComponent<ke_GraphicTeamColor>();
  colour.team = team;
  colour.applyTeamName = true;
}

// Every text and image the kill cam writes to is assigned before the panel is switched off. The
// panel stays hidden after building, and the returned component is what the scripted match uses to
// reach it.
ke_KillCamUI& KillCamPanel(engine::Engine& engine, engine::GameObject& canvas) {
  engine::GameObject& panel = scene::Group(engine, "KillCamUI", canvas, {640.0F, 300.0F}, {0.0F, 240.0F});
  auto& cam = panel.AddComponent<ke_KillCamUI>();
  // The heading is read from ke_GameTexts once, at build time, and is not stored in the component,
  // unlike the labels below.
  scene::Label(engine, "Title", panel, {0.0F, 120.0F}, ke_GameTexts::Instance().KillingInAction);
  cam.KillerNameText = &scene::Label(engine, "KillerName", panel, {0.0F, 70.0F});
  cam.KillerHealthText = &scene::Label(engine, "KillerHealth", panel, {0.0F, 20.0F});
  cam.GunNameText = &scene::Label(engine, "GunName", panel, {0.0F, -30.0F});
  engine::ui::Image& gun = scene::Cover(engine, "GunImage", panel, {128.0F, 64.0F}, false);
  cam.GunImage = &gun;
  cam.KillCamSpectatingText = &scene::Label(engine, "Spectating", panel, {0.0F, -120.0F});
  panel.SetActive(false);
  return cam;
}

void WeaponSwitcher(engine::Engine& engine, engine::GameObject& canvas) {
  engine::GameObject& group =
      scene::Group(engine, "WeaponSwitcher", canvas, {400.0F, 200.0F}, {700.0F, -380.0F});
  auto& switcher = group.AddComponent<ke_WeaponMobileSwitcher>();
  switcher.PreviewImage = &scene::Cover(engine, "WeaponPreview", group, {128.0F, 64.0F}, false);
  // Cover takes no position, so the preview is moved 70 units up through its rect afterwards,
  // clear of the two buttons at -20.
  engine::ui::GetRect(switcher.PreviewImage->GetGameObject())->SetAnchoredPosition({0.0F, 70.0F});
  // Both button callbacks copy this Ref and check it on each press, so a press after the switcher
  // is destroyed does nothing. The flag gives the direction: false for the previous weapon, true
  // for the next.
  const engine::Ref<ke_WeaponMobileSwitcher> ref = &switcher;
  scene::Button(
      engine, "PreviousWeapon", group, {-90.0F, -20.0F}, "<",
      [ref] {
        if (auto* live = ref.Get()) live->ChangeWeapon(false);
      },
      SmallButton);
  scene::Button(
      engine, "NextWeapon", group, {90.0F, -20.0F}, ">",
      [ref] {
        if (auto* live = ref.Get()) live->ChangeWeapon(true);
      },
      SmallButton);
}

}  // namespace

// Creates the parts first and the ScriptedMatch last, because that component is given the
// addresses of the manager, the labels, the kill cam and the jump pad's collider made on the way.
// The room comes from the caller and is handed on by address, so the match works on the caller's
// room and not on a copy.
void BuildMatchHud(engine::Engine& engine, engine::GameObject& canvas, MatchRoom& room) {
  auto& manager = engine.CreateGameObject("GameManager").AddComponent<ke_GameManager>();
  engine.CreateGameObject("MatchMenu").AddComponent<ke_MatchMenu>();
  engine.CreateGameObject("ObjectPool").AddComponent<ke_ObjectPool>();

  engine::GameObject& music = engine.CreateGameObject(MatchHudPaths::Music);
  auto& source = music.AddComponent<engine::AudioSource>();
  source.Clip = std::make_shared<engine::AudioClip>("MatchMusic", 180.0F);
  source.Loop = true;
  auto& fader = music.AddComponent<ke_AudioFader>();
  // The fader sits on the same object as the audio source and is given its goal of 0.8 and a time
  // of 2 seconds; the source's own volume is not set here.
  fader.TargetVolume = MusicVolume;
  fader.FadeDutation = MusicFadeSeconds;

  engine::GameObject& pad = engine.CreateGameObject(MatchHudPaths::JumpPad);
  // The pad stands 12 units along z from the world origin. It is a world object and, unlike the
  // labels, not a child of the canvas.
  pad.GetTransform().SetPosition({0.0F, 0.0F, 12.0F});
  auto& trigger = pad.AddComponent<engine::Collider>();
  // As a trigger the collider detects overlap without blocking movement, so a player can step into
  // the pad. The same collider is later given to the match as JumpPad.
  trigger.IsTrigger = true;
  auto& jump = pad.AddComponent<ke_JumpPlatform>();
  jump.JumpForce = JumpPadForce;
  jump.JumpSound = std::make_shared<engine::AudioClip>("JumpPad", 0.6F);

  // The two labels mirror each other at x = -700 and x = 700, with team 1 on the left.
  TeamLabel(engine, "Team1Label", canvas, {-700.0F, 480.0F}, Team::Team1);
  TeamLabel(engine, "Team2Label", canvas, {700.0F, 480.0F}, Team::Team2);
  // The group is built empty and passed to the match below, which makes it the parent available
  // for name plates.
  engine::GameObject& plates =
      scene::Group(engine, "NamePlates", canvas, {300.0F, 240.0F}, {-760.0F, 200.0F});
  engine::ui::Text& notice = scene::Label(engine, "Notice", canvas, {0.0F, 400.0F});
  engine::ui::Text& prompt = scene::Label(engine, "PickUpPrompt", canvas, {0.0F, -320.0F});
  WeaponSwitcher(engine, canvas);
  ke_KillCamUI& cam = KillCamPanel(engine, canvas);

  engine::GameObject& lastKiller =
      scene::Group(engine, "LastKiller", canvas, {300.0F, 80.0F}, {760.0F, 300.0F});
  scene::Label(engine, "Title", lastKiller, {0.0F, 20.0F}, "LAST KILLED BY", {300.0F, 36.0F});
  scene::Label(engine, "Name", lastKiller, {0.0F, -20.0F}, {}, {300.0F, 36.0F});
  // Playername joins the group once the Title and Name labels exist. The group is not handed to
  // the scripted match, and no field of the component is set here.
  lastKiller.AddComponent<Playername>();

  // The assignments follow AddComponent, so the component must not count on them while it is being
  // constructed. A new HUD element that the match should drive has to be built above and assigned
  // here.
  auto& match = engine.CreateGameObject(MatchHudPaths::Match).AddComponent<ScriptedMatch>();
  match.Room = &room;
  match.Manager = &manager;
  match.KillCam = &cam;
  match.Notice = &notice;
  match.PickUpPrompt = &prompt;
  match.JumpPad = &trigger;
  match.NamePlates = &plates;
}

}  // namespace rask
