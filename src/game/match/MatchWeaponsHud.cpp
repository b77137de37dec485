/*
 * Finds the local player's weapons on demand and keeps the reference until they are gone, so the
 * buttons and the two text lines follow a respawn. With no weapons, presses do nothing and both
 * lines are emptied.
 */
#include "game/match/MatchWeaponsHud.h"

#include "platform/engine/Engine.h"

namespace rask {

LocalPlayerWeapons* MatchWeaponsHud::Player() {
  if (LocalPlayerWeapons* found = player.Get()) return found;
  // A respawn brings a new player with weapons of its own.
  LocalPlayerWeapons* found = GetEngine().FindObjectOfType<LocalPlayerWeapons>();
  player = found;
  // Runs once for each weapons object found; later calls return early on the kept reference.
  if (found != nullptr) found->UseVignette(Vignette);
  return found;
}

void MatchWeaponsHud::SwitchWeapon() {
  if (LocalPlayerWeapons* weapons = Player()) weapons->SwitchWeapon();
}

void MatchWeaponsHud::ToggleAim() {
  if (LocalPlayerWeapons* weapons = Player()) weapons->ToggleAim();
}

void MatchWeaponsHud::LateUpdate() {
  LocalPlayerWeapons* weapons = Player();
  const WeaponModelParts* drawn = weapons != nullptr ? weapons->Drawn() : nullptr;
  if (engine::ui::Text* text = WeaponText.Get()) {
    text->SetText(drawn != nullptr ? LocalPlayerWeapons::Describe(*drawn) : std::string());
  }
  if (engine::ui::Text* text = ScopeText.Get()) {
    text->SetText(drawn != nullptr ? LocalPlayerWeapons::DescribeScope(*drawn) : std::string());
  }
}

}  // namespace rask
