#pragma once
// The match's own play, on the game's clock: bots named from the game texts'
// pool join the two teams, the local player spawns (the touch switcher picks
// its guns up), is told to pick up a gun, lands from a jump pad, sees a bot
// reload and bullet decals come and go, and is killed by a bot: the kill
// camera shows the killer, the count-down runs and the player respawns.
// The timeline is game time since the match started, so a match lasts the
// same game time however fast its frames are stepped; the end of the match
// and leaving stay the room menu's (MatchRoom).

#include <cstdint>
#include <string>
#include <vector>

#include "game/match/MatchRoom.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Task.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/world/Animator.h"
#include "platform/engine/world/Collider.h"
#include "platform/framework/match/Team.h"
#include "platform/framework/match/ke_GameManager.h"
#include "presentation/ke_KillCamUI.h"

namespace rask {

class ScriptedMatch : public engine::Component {
 public:
  // Seconds of game time from the match's start.
  static constexpr float SpawnAt = 0.5F;
  static constexpr float PickUpAt = 2.5F;
  static constexpr float JumpAt = 3.0F;
  static constexpr float AirSeconds = 0.6F;
  static constexpr float ReloadAt = 3.5F;
  static constexpr float DecalsAt = 4.0F;
  static constexpr float KilledAt = 7.0F;
  static constexpr int RespawnSeconds = 3;
  static constexpr int BotCount = 5;
  static constexpr int DecalCount = 3;
  static constexpr float DecalLife = 1.5F;
  static constexpr Team LocalTeam = Team::Team1;

  // ---- set by the scene ----
  engine::Ref<MatchRoom> Room;
  engine::Ref<ke_GameManager> Manager;
  engine::Ref<ke_KillCamUI> KillCam;
  engine::Ref<engine::ui::Text> Notice;
  engine::Ref<engine::ui::Text> PickUpPrompt;
  engine::Ref<engine::Collider> JumpPad;
  // Parent of the bots' name plates on the HUD.
  engine::Ref<engine::GameObject> NamePlates;

  // ---- what happened, for tests ----
  const std::vector<std::string>& BotNames() const { return botNames; }
  const std::string& LocalNick() const { return localNick; }
  // Reload states entered and left by the bots' animators.
  int ReloadsEntered() const { return reloadsEntered; }
  int ReloadsLeft() const { return reloadsLeft; }
  int Spawns() const { return spawns; }

  void OnTPReload(bool entering, engine::Animator& animator, const engine::AnimatorStateInfo& state);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  engine::Task Timeline();
  engine::Task Fly();
  void SpawnBots();
  void SpawnLocalPlayer();
  void PlaceDecals();
  void KillLocalPlayer();
  engine::GameObject* Bot(std::size_t index) const;

  std::vector<std::string> botNames;
  std::vector<engine::Ref<engine::GameObject>> bots;
  std::string localNick;
  int reloadsEntered = 0;
  int reloadsLeft = 0;
  int spawns = 0;
};

}  // namespace rask
