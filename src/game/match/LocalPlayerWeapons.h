#pragma once
// The local player's first-person weapons in a match: on the player's
// weapons object, beside the framework's gun manager, one first-person model
// per gun the manager carries, each dressed with its saved attachments and
// camouflage; the gun the manager has in hand is the one drawn. The player
// aims the drawn gun. MatchWeaponsHud shows their lines and takes the
// presses.

#include <string>
#include <vector>

#include "game/framework/weapons/WeaponModelBuilder.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/world/Camera.h"
#include "platform/framework/match/ke_GunManager.h"

namespace rask {

class LocalPlayerWeapons : public engine::Component {
 public:
  // ---- set by whoever spawns the player ----
  engine::Ref<ke_GunManager> Guns;
  engine::Ref<engine::Camera> PlayerCamera;

  // The guns the match starts with: the one the player chose, the scoped
  // rifle, then the first weapons of the list up to `count` in all.
  static std::vector<std::int32_t> StartingGuns(std::size_t count);

  const std::vector<WeaponModelParts>& Weapons() const { return weapons; }
  // The drawn weapon; none when the manager carries nothing.
  const WeaponModelParts* Drawn() const;
  // The next gun of the manager in hand.
  void SwitchWeapon();
  // Aims the drawn gun, or lowers it when it aims.
  void ToggleAim();
  // Where the scopes draw their vignette.
  void UseVignette(const engine::Ref<engine::ui::Image>& image);

  // "HK-416 | Bullets 40 | Aim zoom 40 | Spread 1.6 | Extra damage 0 |
  //  Camouflage Camos/Urban_HK416 | Attachments Red Dot, ..."
  static std::string Describe(const WeaponModelParts& weapon);
  // "Scope camera on | render-texture lens shown", "Scope resting | ordinary
  // lens shown" or "No scope".
  static std::string DescribeScope(const WeaponModelParts& weapon);

 protected:
  void Awake() override;
  void Update() override;

 private:
  void Draw(std::size_t index);

  std::vector<WeaponModelParts> weapons;
  std::size_t drawn = 0;
};

}  // namespace rask
