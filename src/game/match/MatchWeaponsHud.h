#pragma once
// The match canvas's weapon lines and buttons: what the local player's drawn
// gun and its scope show, a switch and an aim button, and the scope's
// vignette over the screen. It serves whichever local player is spawned.

#include "game/match/LocalPlayerWeapons.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"

namespace rask {

class MatchWeaponsHud : public engine::Component {
 public:
  engine::Ref<engine::ui::Text> WeaponText;
  engine::Ref<engine::ui::Text> ScopeText;
  engine::Ref<engine::ui::Image> Vignette;

  void SwitchWeapon();
  void ToggleAim();

 protected:
  void LateUpdate() override;

 private:
  LocalPlayerWeapons* Player();

  engine::Ref<LocalPlayerWeapons> player;
};

}  // namespace rask
