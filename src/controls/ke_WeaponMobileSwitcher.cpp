/*
 * Shows the icon of the local player's current gun. Awake finds the game manager and the weapon
 * data; while enabled, the component listens for local spawns, and each one looks up the player's
 * gun manager and sets a timer for TakeFirst. The timer, LateUpdate and ChangeWeapon all end in
 * ShowIconOf.
 */
#include "controls/ke_WeaponMobileSwitcher.h"

#include <cstddef>

#include "platform/engine/Engine.h"
#include "platform/framework/match/ke_EventHub.h"

namespace rask {

void ke_WeaponMobileSwitcher::Awake() {
  Manager = GetEngine().FindObjectOfType<ke_GameManager>();
  Data = &ke_GameData::Of(GetEngine());
  GetEngine().GetLog().Info("true");
}

void ke_WeaponMobileSwitcher::OnEnable() {
  ke_EventHub::Of(GetEngine()).OnLocalSpawn.Add(this, &ke_WeaponMobileSwitcher::OnLocalSpawn);
}

void ke_WeaponMobileSwitcher::OnDisable() {
  ke_EventHub::Of(GetEngine()).OnLocalSpawn.Remove(this, &ke_WeaponMobileSwitcher::OnLocalSpawn);
}

void ke_WeaponMobileSwitcher::OnLocalSpawn() {
  engine::GameObject* local = Manager ? Manager->LocalPlayer.Get() : nullptr;
  // Without a local player the reference is emptied, which turns ChangeWeapon and TakeFirst into
  // no-ops.
  GunManager = local != nullptr ? local->GetComponentInChildren<ke_GunManager>() : nullptr;
  Invoke(TakeFirstTimer, TakeFirstDelay, [this] { TakeFirst(); });
}

void ke_WeaponMobileSwitcher::TakeFirst() {
  const ke_GunManager* guns = GunManager.Get();
  if (guns == nullptr) return;
  if (const ke_EquippedGun* gun = guns->CurrentGun()) ShowIconOf(gun->GunID);
}

void ke_WeaponMobileSwitcher::ChangeWeapon(bool forwa) {
  ke_GunManager* guns = GunManager.Get();
  if (guns == nullptr) return;
  const int index = forwa ? guns->SwitchNext() : guns->SwitchPrevious();
  // An index outside the equipment list leaves the preview as it was.
  if (index < 0 || static_cast<std::size_t>(index) >= guns->PlayerEquip.size()) return;
  ShowIconOf(guns->PlayerEquip[static_cast<std::size_t>(index)].GunID);
}

void ke_WeaponMobileSwitcher::FixedUpdate() {
  if (!player1) player1 = GetEngine().FindWithTag(PlayerTag);
}

void ke_WeaponMobileSwitcher::LateUpdate() {
  if (!player1 || !GunManager) return;
  GetEngine().GetLog().Info("player found");
  TakeFirst();
}

void ke_WeaponMobileSwitcher::ShowIconOf(std::int32_t gunID) {
  auto* image = PreviewImage.Get();
  if (image == nullptr) return;
  const ke_GunInfo* weapon = Data != nullptr ? Data->GetWeapon(gunID) : nullptr;
  // An ID without weapon data clears the sprite, so the previous gun's icon does not linger.
  image->SetSprite(weapon != nullptr ? weapon->GunIcon : nullptr);
}

}  // namespace rask
