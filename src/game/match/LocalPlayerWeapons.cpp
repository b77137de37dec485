/*
 * Keeps one first-person model for each gun in the manager's PlayerEquip, in the same order, so
 * the manager's index also selects the model. Awake builds the models and draws the current one;
 * afterwards Update follows changes made directly on the manager, while SwitchWeapon advances the
 * manager and redraws at once. Both end in Draw, which alone changes the drawn index. Aiming and
 * the description lines work on the resulting model parts.
 */
#include "game/match/LocalPlayerWeapons.h"

#include <algorithm>
#include <cstdio>

#include "customization/ke_CustomizerData.h"
#include "datastore/ke_DataBase.h"
#include "game/framework/weapons/PlayerWeapons.h"
#include "platform/engine/Engine.h"
#include "platform/framework/ke_GameData.h"

namespace rask {

namespace {

// Rounds to two significant digits, not two decimals: 1.649 becomes "1.6" and 40 stays "40", while
// 123 would turn into "1.2e+02".
std::string Decimal(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2g", static_cast<double>(value));
  return text;
}

// A gun's id is its position in AllWeapons. The first entry with the name wins, and -1 stands for
// an unknown name.
std::int32_t GunIdOf(const ke_GameData& data, const std::string& name) {
  for (std::size_t i = 0; i < data.AllWeapons.size(); ++i) {
    if (data.AllWeapons[i].Name == name) return static_cast<std::int32_t>(i);
  }
  return -1;
}

}  // namespace

// The order matters, since the preferred guns go in before the list fills the rest. With count 4,
// a chosen gun of id 3 and the scoped one at 5, the result is 3, 5, 0, 1. Without game data the
// list is empty.
std::vector<std::int32_t> LocalPlayerWeapons::StartingGuns(std::size_t count) {
  std::vector<std::int32_t> guns;
  const ke_GameData* data = ke_GameData::Instance();
  if (data == nullptr) return guns;
  ke_DataBase* store = ke_DataBase::Instance();
  // Drops the -1 of an unknown name and any id already present, so the fill loop below can offer
  // every id without creating duplicates.
  const auto add = [&guns](std::int32_t id) {
    if (id >= 0 && std::find(guns.begin(), guns.end(), id) == guns.end()) guns.push_back(id);
  };
  add(GunIdOf(*data, ChosenWeapon(store != nullptr ? store->LocalUser.get() : nullptr)));
  add(GunIdOf(*data, ScopedWeapon));
  for (std::size_t id = 0; id < data->AllWeapons.size() && guns.size() < count; ++id) {
    add(static_cast<std::int32_t>(id));
  }
  return guns;
}

// Guns must be set before this runs: without it or the game data no models are built, and nothing
// builds them later. An equipped id with no weapon data still gets an entry, named for example
// "Gun 7", which keeps the positions in step with PlayerEquip.
void LocalPlayerWeapons::Awake() {
  ke_GunManager* guns = Guns.Get();
  const ke_GameData* data = ke_GameData::Instance();
  if (guns == nullptr || data == nullptr) return;
  for (const ke_EquippedGun& equipped : guns->PlayerEquip) {
    const ke_GunInfo* info = data->GetWeapon(equipped.GunID);
    const std::string name =
        info != nullptr ? info->Name : std::string("Gun ") + std::to_string(equipped.GunID);
    WeaponModelParts parts = BuildWeaponModel(GetEngine(), name, &GetGameObject(), true, PlayerCamera.Get());
    parts.Model->Show(ke_CustomizerData::GetSelection(GetEngine(), name));
    weapons.push_back(parts);
  }
  // A negative current index is raised to 0, so the first model is drawn instead of the cast
  // producing a huge index.
  Draw(static_cast<std::size_t>(std::max(guns->CurrentIndex(), 0)));
  if (const WeaponModelParts* weapon = Drawn())
    GetEngine().GetLog().Info("Match weapon: " + Describe(*weapon));
}

// The drawn index starts at 0 even when there are no weapons, so the range check is what yields
// null for an empty list.
const WeaponModelParts* LocalPlayerWeapons::Drawn() const {
  return drawn < weapons.size() && weapons[drawn].Root != nullptr ? &weapons[drawn] : nullptr;
}

// Every gun is lowered before its model is shown or hidden, so none is still aiming when it is
// drawn again. An index past the end hides all models and makes Drawn return null.
void LocalPlayerWeapons::Draw(std::size_t index) {
  for (std::size_t i = 0; i < weapons.size(); ++i) {
    if (weapons[i].Gun != nullptr) weapons[i].Gun->SetAiming(false);
    weapons[i].Root->SetActive(i == index);
  }
  drawn = index;
}

void LocalPlayerWeapons::Update() {
  // The touch switcher changes the manager's gun too; the drawn model follows.
  const ke_GunManager* guns = Guns.Get();
  if (guns == nullptr || guns->CurrentIndex() < 0) return;
  const auto current = static_cast<std::size_t>(guns->CurrentIndex());
  // Redraws only on a change. Calling Draw on every update would lower the gun each time and
  // cancel ToggleAim.
  if (current != drawn && current < weapons.size()) Draw(current);
}

void LocalPlayerWeapons::SwitchWeapon() {
  ke_GunManager* guns = Guns.Get();
  if (guns == nullptr || weapons.empty()) return;
  const int index = guns->SwitchNext();
  // Drawing here already brings the drawn index in line with the manager, so the next Update has
  // nothing to do. An index outside the list leaves the present model in hand.
  if (index >= 0 && static_cast<std::size_t>(index) < weapons.size()) Draw(static_cast<std::size_t>(index));
  if (const WeaponModelParts* weapon = Drawn())
    GetEngine().GetLog().Info("Switched to " + weapon->Root->Name());
}

void LocalPlayerWeapons::ToggleAim() {
  const WeaponModelParts* weapon = Drawn();
  if (weapon == nullptr || weapon->Gun == nullptr) return;
  weapon->Gun->SetAiming(!weapon->Gun->isAiming());
}

// Reaches only the models that exist now, so it has to be called after Awake has built them.
// Weapons without a scope component are skipped.
void LocalPlayerWeapons::UseVignette(const engine::Ref<engine::ui::Image>& image) {
  for (WeaponModelParts& weapon : weapons) {
    if (weapon.ScopeWeapon != nullptr) weapon.ScopeWeapon->VignetteImage = image;
  }
}

// Root must not be null. The figures are left out when there is no gun component, whereas
// camouflage and attachments always appear, as "none" if there is nothing to list.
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

std::string LocalPlayerWeapons::DescribeScope(const WeaponModelParts& weapon) {
  const ke_ScopePro* scope = weapon.Scope;
  if (scope == nullptr) return "No scope";
  const bool rt = scope->RTScopeMesh && scope->RTScopeMesh->ActiveSelf();
  const bool normal = scope->NormalScopeMesh && scope->NormalScopeMesh->ActiveSelf();
  // The scope camera's object decides between the two forms. Both lens meshes can be active at
  // once, in which case they are joined by "and", with the render-texture lens first here and the
  // ordinary lens first when resting.
  if (scope->RenderCamera && scope->RenderCamera->GetGameObject().ActiveSelf()) {
    return std::string("Scope camera on | ") + (rt ? "render-texture lens" : "") +
           (rt && normal ? " and " : "") + (normal ? "ordinary lens" : "") + " shown";
  }
  return std::string("Scope resting | ") + (normal ? "ordinary lens" : "") + (rt && normal ? " and " : "") +
         (rt ? "render-texture lens" : "") + " shown";
}

}  // namespace rask
