#include "game/match/LocalPlayerWeapons.h"

#include <cstdio>

#include "customization/ke_CustomizerData.h"
#include "datastore/ke_DataBase.h"
#include "game/framework/weapons/PlayerWeapons.h"
#include "platform/engine/Engine.h"

namespace rask {

namespace {

std::string Decimal(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2g", static_cast<double>(value));
  return text;
}

}  // namespace

void LocalPlayerWeapons::Awake() {
  ke_DataBase* store = ke_DataBase::Instance();
  const std::string chosen = ChosenWeapon(store != nullptr ? store->LocalUser.get() : nullptr);
  Add(chosen);
  if (chosen != ScopedWeapon) Add(ScopedWeapon);
  Draw(0);
  if (const WeaponModelParts* weapon = Drawn())
    GetEngine().GetLog().Info("Match weapon: " + Describe(*weapon));
}

void LocalPlayerWeapons::Add(const std::string& weapon) {
  engine::GameObject* parent = WeaponsRoot.Get() != nullptr ? WeaponsRoot.Get() : &GetGameObject();
  WeaponModelParts parts = BuildWeaponModel(GetEngine(), weapon, parent, true, PlayerCamera.Get());
  if (parts.ScopeWeapon != nullptr) parts.ScopeWeapon->VignetteImage = Vignette;
  parts.Model->Show(ke_CustomizerData::GetSelection(GetEngine(), weapon));
  weapons.push_back(parts);
}

const WeaponModelParts* LocalPlayerWeapons::Drawn() const {
  return drawn < weapons.size() && weapons[drawn].Root != nullptr ? &weapons[drawn] : nullptr;
}

void LocalPlayerWeapons::Draw(std::size_t index) {
  for (std::size_t i = 0; i < weapons.size(); ++i) {
    if (weapons[i].Gun != nullptr) weapons[i].Gun->SetAiming(false);
    weapons[i].Root->SetActive(i == index);
  }
  drawn = index;
}

void LocalPlayerWeapons::SwitchWeapon() {
  if (weapons.empty()) return;
  Draw((drawn + 1) % weapons.size());
  if (const WeaponModelParts* weapon = Drawn())
    GetEngine().GetLog().Info("Switched to " + weapon->Root->Name());
}

void LocalPlayerWeapons::ToggleAim() {
  const WeaponModelParts* weapon = Drawn();
  if (weapon == nullptr || weapon->Gun == nullptr) return;
  weapon->Gun->SetAiming(!weapon->Gun->isAiming());
}

std::string LocalPlayerWeapons::Describe(const WeaponModelParts& weapon) {
  std::string line = weapon.Root->Name();
  if (const ke_FirstPersonGun* gun = weapon.Gun) {
    line += " | Bullets " + std::to_string(gun->BulletsPerMagazine) + " | Aim zoom " + Decimal(gun->AimZoom) +
            " | Spread " + Decimal(gun->Spread) + " | Extra damage " + std::to_string(gun->ExtraDamage);
  }
  const auto camo = weapon.Model != nullptr ? weapon.Model->CamoMaterial() : nullptr;
  line += " | Camouflage " + (camo != nullptr ? camo->Name : std::string("none"));
  std::string shown;
  if (weapon.Model != nullptr) {
    for (const std::string& name : weapon.Model->ShownAttachments())
      shown += (shown.empty() ? "" : ", ") + name;
  }
  return line + " | Attachments " + (shown.empty() ? std::string("none") : shown);
}

void LocalPlayerWeapons::LateUpdate() {
  const WeaponModelParts* weapon = Drawn();
  if (weapon == nullptr) return;
  if (engine::ui::Text* text = WeaponText.Get()) text->SetText(Describe(*weapon));
  engine::ui::Text* scope = ScopeText.Get();
  if (scope == nullptr) return;
  if (weapon->Scope == nullptr) {
    scope->SetText("No scope");
  } else if (weapon->Scope->RenderCamera && weapon->Scope->RenderCamera->GetGameObject().ActiveSelf()) {
    const bool rt = weapon->Scope->RTScopeMesh && weapon->Scope->RTScopeMesh->ActiveSelf();
    const bool normal = weapon->Scope->NormalScopeMesh && weapon->Scope->NormalScopeMesh->ActiveSelf();
    scope->SetText(std::string("Scope camera on | ") + (rt ? "render-texture lens" : "") +
                   (normal ? " ordinary lens" : "") + " shown");
  } else {
    scope->SetText("Scope resting | ordinary lens shown");
  }
}

}  // namespace rask
