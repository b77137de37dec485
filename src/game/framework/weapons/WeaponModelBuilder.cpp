/*
 * Assembles a weapon's object tree in one call, in order of dependency: root, body and camouflage,
 * the gun of a first-person model, attachment roots and models, the component that shows
 * selections, and last the scope. Later steps rely on earlier ones: gun modifiers take the pointer
 * kept in parts.Gun, and the scope weapon searches the tree for gun and scope. The customizer data
 * gives two separate records, attachment info and authored settings; either may be missing, so
 * they are tested separately.
 */
#include "game/framework/weapons/WeaponModelBuilder.h"

#include <array>
#include <memory>
#include <string>

#include "customization/ke_AttachmentGunModifier.h"
#include "customization/ke_CustomizerData.h"
#include "customization/ke_ScopeProSettings.h"
#include "platform/engine/world/Renderer.h"

namespace rask {

namespace {

using engine::GameObject;

// Which root holds each kind's models: suppressors and foregrips on the
// barrel, sights on the optics, magazines on the feeder.
constexpr std::array<std::size_t, AttachmentKindCount> RootOfKind = {0, 1, 0, 2};
constexpr float FireSoundSeconds = 0.4F;

// Needs parts.Root with its gun already added, or the scope weapon finds no gun to follow. Fills
// parts.Scope and parts.ScopeWeapon.
void BuildScope(engine::Engine& engine, WeaponModelParts& parts, engine::Camera* playerCamera) {
  GameObject& scopeObject = engine.CreateGameObject("Scope", parts.Root);
  GameObject& normalLens = engine.CreateGameObject("NormalLens", &scopeObject);
  GameObject& rtLens = engine.CreateGameObject("RTLens", &scopeObject);
  GameObject& cameraObject = engine.CreateGameObject("ScopeCamera", &scopeObject);
  auto& scopeCamera = cameraObject.AddComponent<engine::Camera>();
  auto& scope = scopeObject.AddComponent<ke_ScopePro>();
  scope.NormalScopeMesh = &normalLens;
  scope.RTScopeMesh = &rtLens;
  scope.RenderCamera = &scopeCamera;
  scope.PlayerCamera = playerCamera;
  // Without settings the scope is still built, but its camera gets no target texture and its lens
  // no material from here.
  if (ke_ScopeProSettings* settings = ke_ScopeProSettings::Instance()) {
    scopeCamera.TargetTexture = settings->RenderTextureTemplate;
    if (!settings->templateScopeMaterials.empty())
      scope.ScopeRTMaterial = settings->templateScopeMaterials.front();
  }
  parts.Scope = &scope;
  // Last: it looks for the gun and the scope when it is created.
  auto& weapon = parts.Root->AddComponent<ke_ScopeWeapon>();
  // Setting this after AddComponent is soon enough: Awake does not read the player camera, only
  // Update does.
  weapon.PlayerCamera = playerCamera;
  parts.ScopeWeapon = &weapon;
}

}  // namespace

WeaponModelParts BuildWeaponModel(engine::Engine& engine, std::string_view weapon, GameObject* parent,
                                  bool firstPerson, engine::Camera* playerCamera) {
  engine::Engine::BuildBatch batch(engine);
  WeaponModelParts parts;
  parts.Root = &engine.CreateGameObject(std::string(weapon), parent);
  ke_CustomizerData* data = ke_CustomizerData::Instance();
  const CustomizerInfo* info = data != nullptr ? data->GetWeapon(weapon) : nullptr;
  const WeaponModelSettings* authored = data != nullptr ? data->GetModel(weapon) : nullptr;
  // One warning covers both records, and building goes on with whichever exists: info alone still
  // yields attachment models, authored settings alone still set up the gun.
  if (info == nullptr || authored == nullptr) {
    engine.GetLog().Warning("No customizer record of \"" + std::string(weapon) + "\"; its model is bare.");
  }

  GameObject& body = engine.CreateGameObject("Body", parts.Root);
  auto& renderer = body.AddComponent<engine::Renderer>();
  // The order matters: MaterialID 1 below selects the second slot for the camouflage. The
  // materials are made per call, so two models of one weapon start with separate ones.
  renderer.SetSharedMaterials({std::make_shared<engine::Material>(std::string(weapon) + " Body"),
                               std::make_shared<engine::Material>(std::string(weapon) + " Finish")});
  auto& camo = parts.Root->AddComponent<CustomizerCamoRender>();
  camo.MaterialID = 1;
  camo.Render = &renderer;

  if (firstPerson) {
    auto& gun = parts.Root->AddComponent<ke_FirstPersonGun>();
    gun.GunName = std::string(weapon);
    gun.PlayerCamera = playerCamera;
    if (info != nullptr) gun.GunID = info->GunID;
    // Without authored settings the gun keeps its component defaults.
    if (authored != nullptr) {
      gun.BulletsPerMagazine = authored->BulletsPerMagazine;
      gun.AimZoom = authored->AimZoom;
      gun.Spread = authored->Spread;
      gun.AimPosition = authored->AimPosition;
      if (!authored->FireSound.empty())
        gun.FireSound = std::make_shared<engine::AudioClip>(authored->FireSound, FireSoundSeconds);
      if (authored->SniperScope) parts.Root->AddComponent<ke_SniperScopeOverlay>();
    }
    parts.Gun = &gun;
  }

  // The order must match RootOfKind, whose values index this array: kinds 0 and 2 go under
  // roots[0], kind 1 under roots[1] and kind 3 under roots[2]. The cylinder root receives no
  // models here.
  const std::array<GameObject*, 4> roots = {
      &engine.CreateGameObject("Barrel", parts.Root), &engine.CreateGameObject("Optics", parts.Root),
      &engine.CreateGameObject("Feeder", parts.Root), &engine.CreateGameObject("Cylinder", parts.Root)};
  auto& positions = parts.Root->AddComponent<ke_AttachmentsPositions>();
  positions.BarrelRoot = roots[0];
  positions.OpticsRoot = roots[1];
  positions.FeederRoot = roots[2];
  positions.CylinderRoot = roots[3];
  positions.ModelParent = &parts.Root->GetTransform();
  parts.Positions = &positions;

  auto& attachments = parts.Root->AddComponent<CustomizerAttachments>();
  for (std::size_t kind = 0; info != nullptr && kind < AttachmentKindCount; ++kind) {
    const std::vector<AttachInfo>& list = info->Attachments.OfKind(kind);
    for (std::size_t position = 0; position < list.size(); ++position) {
      GameObject& model = engine.CreateGameObject(list[position].Name, roots[RootOfKind[kind]]);
      // Hidden from the start: a modifier acts when a selection shows its model.
      model.SetActive(false);
      CustomizerModelInfo entry;
      entry.SetInfo(list[position]);
      // The ID is the position in the weapon's own list, so entries must be added in list order
      // with none skipped.
      entry.ID = static_cast<std::int32_t>(position);
      entry.Model = &model;
      attachments.OfKind(kind).push_back(std::move(entry));
      // Modifiers act on a gun, and only a first-person model has one; past this line parts.Gun is
      // set.
      if (!firstPerson || authored == nullptr) continue;
      const auto& modifiers = authored->Modifiers[kind];
      // The modifier list runs parallel to the attachments but may be shorter or have empty
      // places: with two modifiers, the attachment at position 2 gets none.
      if (position < modifiers.size() && modifiers[position]) {
        auto& modifier = model.AddComponent<ke_AttachmentGunModifier>();
        modifier.Configure(*modifiers[position]);
        modifier.m_Gun = parts.Gun;
      }
    }
  }

  auto& shown = parts.Root->AddComponent<ke_CustomizerWeaponModel>();
  shown.WeaponName = std::string(weapon);
  shown.Attachments = &attachments;
  shown.CamoRender = &camo;
  parts.Model = &shown;

  if (firstPerson && authored != nullptr && authored->SniperScope) BuildScope(engine, parts, playerCamera);
  return parts;
}

}  // namespace rask
