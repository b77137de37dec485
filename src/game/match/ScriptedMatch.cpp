/*
 * Plays a fixed match as a coroutine: Start settles the local nick and launches Timeline, which
 * spawns the bots and then steps through spawn, prompt, jump, reload, decals, death and respawn.
 * The jump runs as a second task beside it. Actors are registered with the game manager by name,
 * and the kill later looks them up by those names. Objects that may be destroyed during a wait are
 * held through Ref and checked again before use.
 */
#include "game/match/ScriptedMatch.h"

#include <algorithm>
#include <memory>
#include <string>

#include "datastore/ke_DataBase.h"
#include "game/match/LocalPlayerWeapons.h"
#include "game/widgets/SceneWidgets.h"
#include "platform/engine/Engine.h"
#include "platform/engine/math_extra/EngineRandom.h"
#include "platform/framework/ke_GameData.h"
#include "platform/framework/match/ke_EventHub.h"
#include "platform/framework/match/ke_FirstPersonController.h"
#include "platform/framework/match/ke_GunManager.h"
#include "platform/framework/match/ke_Health.h"
#include "platform/framework/match/ke_KillFeed.h"
#include "platform/framework/match/ke_NetworkView.h"
#include "platform/framework/match/ke_ObjectPool.h"
#include "platform/framework/match/ke_Room.h"
#include "presentation/ChangeName.h"
#include "presentation/DecalDestroyer.h"
#include "presentation/TextFormat.h"
#include "presentation/ke_AnimatorReloadEvent.h"
#include "presentation/ke_CameraWiggle.h"
#include "presentation/ke_GameTexts.h"
#include "presentation/ke_GraphicTeamColor.h"

namespace rask {

namespace {

// BotController names the state with this and Timeline plays it by the same name, so both must use
// the constant.
constexpr const char* ReloadState = "Reload";
// Timeline plays Reload on this layer, while BotController adds the state to the index that
// AddLayer returned. The order of the AddLayer calls must keep the two equal.
constexpr int UpperBodyLayer = ke_AnimatorReloadEvent::ReloadLayer;
constexpr std::size_t GunsCarried = 3;

// Builds the one controller that all bots share. Only the Reload state carries the reload event
// object.
std::shared_ptr<engine::AnimatorController> BotController() {
  auto controller = std::make_shared<engine::AnimatorController>();
  auto reload = std::make_shared<ke_AnimatorReloadEvent>();
  const int base = controller->AddLayer("Base");
  const int upper = controller->AddLayer("UpperBody");
  controller->AddState(base, {"Run", 0.8F, true, "", {}});
  controller->AddState(upper, {"Aim", 1.0F, true, "", {}});
  controller->AddState(upper, {ReloadState, 1.5F, false, "Aim", {reload}});
  return controller;
}

// A label that is unset or already destroyed is skipped, so the timeline can run without its HUD
// texts.
void Show(const engine::Ref<engine::ui::Text>& label, std::string text) {
  if (auto* shown = label.Get()) shown->SetText(std::move(text));
}

}  // namespace

void ScriptedMatch::OnEnable() {
  // Subscribed only while enabled; OnDisable removes the same object and method pair, so the event
  // keeps no pointer to a disabled component.
  ke_AnimatorReloadEvent::OnTPReload(GetEngine()).Add(this, &ScriptedMatch::OnTPReload);
}

void ScriptedMatch::OnDisable() {
  ke_AnimatorReloadEvent::OnTPReload(GetEngine()).Remove(this, &ScriptedMatch::OnTPReload);
}

// The nick must be settled before Timeline starts: the room join, the actor record and the kill
// line all use it.
void ScriptedMatch::Start() {
  if (ke_DataBase* store = ke_DataBase::Instance();
      store != nullptr && store->LocalUser && !store->LocalUser->NickName.empty()) {
    localNick = store->LocalUser->NickName;
  } else {
    localNick = "Player";
  }
  StartTask("Timeline", Timeline());
}

void ScriptedMatch::OnTPReload(bool entering, engine::Animator& animator,
                               const engine::AnimatorStateInfo& state) {
  // The event is shared by the whole engine, so reloads of other animators can arrive here too.
  // Comparing object addresses keeps only this match's bots.
  const bool ours =
      std::any_of(bots.begin(), bots.end(), [&animator](const engine::Ref<engine::GameObject>& bot) {
        return bot.Get() == &animator.GetGameObject();
      });
  if (!ours) return;
  (entering ? reloadsEntered : reloadsLeft) += 1;
  GetEngine().GetLog().Info(animator.Name() + (entering ? " reloads (" : " reloaded (") + state.Name + ")");
}

// The clock starts after the data is loaded and the bots are made, so a slow load does not eat
// into the first waits.
engine::Task ScriptedMatch::Timeline() {
  ke_GameData& data = ke_GameData::Of(GetEngine());
  if (!data.isDataLoaded()) co_await data.LoadData();
  SpawnBots();
  const double start = GetEngine().GetTime().GameTime();
  // Each wait is worked out from the common start, so late frames do not add up. If the spawn step
  // resumes at 0.52 s, the wait for the prompt at 2.5 s is 1.98 s; a moment already past gives
  // zero.
  auto until = [this, start](float at) {
    const double left = start + at - GetEngine().GetTime().GameTime();
    return static_cast<float>(left > 0.0 ? left : 0.0);
  };

  co_await engine::WaitSeconds(until(SpawnAt));
  SpawnLocalPlayer();

  co_await engine::WaitSeconds(until(PickUpAt));
  // Without a weapon 1 in the data, the prompt falls back to the ammo kit text.
  if (const ke_GunInfo* gun = data.GetWeapon(1)) {
    Show(PickUpPrompt, FormatText(ke_GameTexts::Instance().PickUpWeapon, {gun->Name}));
  } else {
    Show(PickUpPrompt, ke_GameTexts::Instance().PickUpAmmoKit);
  }

  co_await engine::WaitSeconds(until(JumpAt));
  // Started as its own task, not awaited: the flight lasts from 3.0 to 3.6 s and the reload is due
  // at 3.5 s, so waiting for the landing would delay it.
  StartTask("Fly", Fly());

  co_await engine::WaitSeconds(until(ReloadAt));
  if (engine::GameObject* bot = Bot(0)) {
    if (auto* animator = bot->GetComponent<engine::Animator>()) animator->Play(ReloadState, UpperBodyLayer);
  }

  co_await engine::WaitSeconds(until(DecalsAt));
  PlaceDecals();

  co_await engine::WaitSeconds(until(KilledAt));
  KillLocalPlayer();
  // Shows 3, 2 and 1 for a second each, so a death at 7 s leads to a respawn at about 10 s.
  for (int left = RespawnSeconds; left > 0; --left) {
    Show(Notice, FormatText(ke_GameTexts::Instance().RespawnIn, {std::to_string(left)}));
    co_await engine::WaitSeconds(1.0F);
  }
  if (auto* cam = KillCam.Get()) cam->GetGameObject().SetActive(false);
  SpawnLocalPlayer();
  // A second round of hits: the pool hands back the first round's decals.
  PlaceDecals();
}

// Ends at once when there is no player, no collider or no pad.
engine::Task ScriptedMatch::Fly() {
  engine::GameObject* player = Manager ? Manager->LocalPlayer.Get() : nullptr;
  auto* body = player != nullptr ? player->GetComponent<engine::Collider>() : nullptr;
  auto* pad = JumpPad.Get();
  if (body == nullptr || pad == nullptr) co_return;
  // A plain pointer could dangle after the wait, so the collider is kept as a reference that can
  // be tested.
  const engine::Ref<engine::Collider> bodyRef = body;
  pad->EnterTrigger(*body);
  co_await engine::WaitSeconds(AirSeconds);
  // The player may have died in the air.
  if (!bodyRef || !JumpPad) co_return;
  JumpPad->ExitTrigger(*bodyRef);
  if (auto* controller = bodyRef->GetComponent<ke_FirstPersonController>()) controller->Land();
}

// Gives null both for an index out of range and for a bot that has been destroyed.
engine::GameObject* ScriptedMatch::Bot(std::size_t index) const {
  return index < bots.size() ? bots[index].Get() : nullptr;
}

void ScriptedMatch::SpawnBots() {
  engine::Engine& engine = GetEngine();
  engine::Random& random = engine::RandomOf(engine);
  const auto& pool = ke_GameTexts::Instance().RandomNames;
  // A copy, so that used names can be struck off: no list entry is drawn twice, and a short list
  // simply yields fewer bots.
  std::vector<std::string> names(pool.begin(), pool.end());
  const auto controller = BotController();
  ke_Room& room = ke_Room::Of(engine);
  for (int i = 0; i < BotCount && !names.empty(); ++i) {
    const auto pick = static_cast<std::size_t>(random.Range(0, static_cast<int>(names.size())));
    const std::string name = names[pick];
    names.erase(names.begin() + static_cast<std::ptrdiff_t>(pick));
    // Bots 0, 2 and 4 join Team2 and bots 1 and 3 join Team1, which gives the local player three
    // enemies and two team mates.
    const Team team = i % 2 == 0 ? Team::Team2 : Team::Team1;

    engine::GameObject* object = nullptr;
    {
      // The inner braces end the batch before the bot is registered, with its health, owner number
      // and controller already set.
      engine::Engine::BuildBatch batch(engine);
      object = &engine.CreateGameObject("Bot");
      object->AddComponent<ke_AIHealth>().health = random.Range(40.0F, 100.0F);
      auto& view = object->AddComponent<ke_NetworkView>();
      view.OwnerActorNr = room.Join(name, false).ActorNumber;
      object->AddComponent<ChangeName>();
      object->AddComponent<engine::Animator>().Controller = controller;
    }
    // Both lists grow together, so an index means the same bot in each.
    bots.emplace_back(object);
    botNames.push_back(name);
    TROVPlayer actor;
    actor.Name = name;
    actor.Actor = object;
    actor.ActorView = object->GetComponent<ke_NetworkView>();
    actor.isRealPlayer = false;
    actor.Team = team;
    if (Manager) Manager->SetActor(actor);

    if (engine::GameObject* plates = NamePlates.Get()) {
      // Plates are stacked 40 units apart and are 36 high: the first sits at 0, the fifth at -160.
      engine::ui::Text& plate = scene::Label(engine, "Plate" + std::to_string(i + 1), *plates,
                                             {0.0F, -40.0F * static_cast<float>(i)}, name, {300.0F, 36.0F});
      // Switched off while the colour component is added, so its team is set by the time the plate
      // becomes active.
      plate.GetGameObject().SetActive(false);
      plate.GetGameObject().AddComponent<ke_GraphicTeamColor>().team = team;
      plate.GetGameObject().SetActive(true);
    }
  }
}

// Serves the first spawn and the respawn alike; each call builds a whole new player object.
void ScriptedMatch::SpawnLocalPlayer() {
  engine::Engine& engine = GetEngine();
  ke_Room& room = ke_Room::Of(engine);
  const RoomPlayer* me = room.LocalPlayer();
  // A respawn finds the local player already in the room and keeps its actor number instead of
  // joining again.
  if (me == nullptr) me = &room.Join(localNick, true);
  const std::int32_t actorNumber = me->ActorNumber;

  engine::GameObject* player = nullptr;
  {
    engine::Engine::BuildBatch batch(engine);
    player = &engine.CreateGameObject("LocalPlayer");
    player->SetTag("Player");
    player->AddComponent<engine::Collider>();
    player->AddComponent<ke_FirstPersonController>();
    player->AddComponent<ke_PlayerHealthManager>();
    auto& view = player->AddComponent<ke_NetworkView>();
    view.OwnerActorNr = actorNumber;
    view.IsMine = true;
    engine::GameObject& weapons = engine.CreateGameObject("Weapons", player);
    auto& guns = weapons.AddComponent<ke_GunManager>();
    // The chosen gun in hand first, the scoped rifle next.
    for (const std::int32_t id : LocalPlayerWeapons::StartingGuns(GunsCarried)) {
      guns.PlayerEquip.push_back(ke_EquippedGun{id});
    }
    engine::GameObject& pivot = engine.CreateGameObject("CameraPivot", player);
    pivot.AddComponent<ke_CameraWiggle>();
    auto& eyes = pivot.AddComponent<engine::Camera>();
    pivot.SetTag("MainCamera");
    // Added last because it refers to both the gun manager and the camera.
    auto& firstPerson = weapons.AddComponent<LocalPlayerWeapons>();
    firstPerson.Guns = &guns;
    firstPerson.PlayerCamera = &eyes;
  }
  ++spawns;
  if (Manager) {
    // Fly and KillLocalPlayer find the player through this reference.
    Manager->LocalPlayer = player;
    TROVPlayer actor;
    actor.Name = localNick;
    actor.Actor = player;
    actor.ActorView = player->GetComponent<ke_NetworkView>();
    actor.Team = LocalTeam;
    Manager->SetActor(actor);
  }
  Show(Notice, FormatText(ke_GameTexts::Instance().PlayerStart, {localNick}));
  // Raised last, so listeners find the player built and registered.
  ke_EventHub::Of(engine).OnLocalSpawn.Invoke();
}

void ScriptedMatch::PlaceDecals() {
  engine::Engine& engine = GetEngine();
  ke_ObjectPool* pool = ke_ObjectPool::Instance();
  for (int i = 0; i < DecalCount; ++i) {
    // A decal taken from the pool replaces a new one. With no pool, or nothing to take, one is
    // built at x = 0, 1 or 2.
    if (pool != nullptr && pool->Take("Decal") != nullptr) continue;
    engine::Engine::BuildBatch batch(engine);
    engine::GameObject& decal = engine.CreateGameObject("Decal");
    decal.GetTransform().SetPosition({static_cast<float>(i), 1.0F, 5.0F});
    decal.AddComponent<DecalDestroyer>().lifeTime = DecalLife;
  }
}

void ScriptedMatch::KillLocalPlayer() {
  engine::Engine& engine = GetEngine();
  // An enemy bot, the first of the other team.
  std::size_t killerIndex = 0;
  // The index stays 0 when there is no manager or no enemy is found. In the usual line-up bot 0 is
  // on Team2, so the search stops at the first name.
  if (Manager) {
    for (std::size_t i = 0; i < botNames.size(); ++i) {
      const TROVPlayer* bot = Manager->FindActor(botNames[i]);
      if (bot != nullptr && bot->Team != LocalTeam) {
        killerIndex = i;
        break;
      }
    }
  }
  const std::string killer = killerIndex < botNames.size() ? botNames[killerIndex] : "Bot";
  // Gun 1 needs at least two weapons in the data; with one or none the ID falls back to 0.
  const std::int32_t gunID = ke_GameData::Of(engine).AllWeapons.size() > 1 ? 1 : 0;

  KillFeed line;
  line.Killer = killer;
  line.Killed = localNick;
  line.GunID = gunID;
  line.KillerTeam = Team::Team2;
  line.Message = ke_GameTexts::Instance().Killed;
  ke_KillFeed::Of(engine).Add(line, true);
  if (auto* room = Room.Get()) room->AddDeath();

  if (Manager) {
    // Destroyed before the reference is cleared, since the reference is the way to reach the
    // object. The actor's record stays and is only marked as dead.
    if (engine::GameObject* player = Manager->LocalPlayer.Get()) engine.Destroy(*player);
    Manager->LocalPlayer = nullptr;
    if (TROVPlayer* me = Manager->FindActor(localNick)) me->isAlive = false;
  }
  Show(PickUpPrompt, {});
  if (auto* cam = KillCam.Get()) {
    // The panel is activated before it is filled; Timeline hides it again after the count-down.
    cam->GetGameObject().SetActive(true);
    cam->Show(killer, gunID);
  }
}

}  // namespace rask
