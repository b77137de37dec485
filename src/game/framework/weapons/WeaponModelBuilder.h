#pragma once
// Builds a weapon model from the customizer data, as the game's authors lay
// one out: the body with a renderer of two material slots (0 the body, 1 the
// camouflage), attachment roots (barrel: suppressors and foregrips, optics:
// sights, feeder: magazines) with one model per attachment, hidden until a
// selection shows it.
//
// A first-person model also carries the gun with the weapon's values, a gun
// modifier on each attachment model that has one, and for a sniper the
// sniper-scope overlay, the scope (both lenses and the scope camera) and the
// scope weapon that drives it.

#include <string_view>

#include "customization/ke_AttachmentsPositions.h"
#include "customization/ke_ScopePro.h"
#include "game/framework/weapons/ke_CustomizerWeaponModel.h"
#include "game/framework/weapons/ke_ScopeWeapon.h"
#include "platform/engine/Engine.h"
#include "platform/engine/world/Camera.h"
#include "platform/framework/weapons/ke_FirstPersonGun.h"

namespace rask {

struct WeaponModelParts {
  engine::GameObject* Root = nullptr;
  ke_CustomizerWeaponModel* Model = nullptr;
  ke_AttachmentsPositions* Positions = nullptr;
  // First-person models only; the last two for snipers only.
  ke_FirstPersonGun* Gun = nullptr;
  ke_ScopePro* Scope = nullptr;
  ke_ScopeWeapon* ScopeWeapon = nullptr;
};

// Builds the model of `weapon` under parent (a root when null). A weapon
// without a customizer record is built bare: no attachments, no camouflage
// (one warning). playerCamera is the view a first-person gun aims with.
WeaponModelParts BuildWeaponModel(engine::Engine& engine, std::string_view weapon, engine::GameObject* parent,
                                  bool firstPerson, engine::Camera* playerCamera = nullptr);

}  // namespace rask
