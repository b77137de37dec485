#pragma once
// The local player's weapons in a match: the weapon the player chose (the
// primary of the class played, else the default), dressed with its saved
// attachments and camouflage, and the scoped sniper rifle beside it. One is
// drawn at a time; the player switches between them and aims the drawn one.
// A weapon line and a scope line tell what the player's gun and scope show.

#include <string>
#include <vector>

#include "game/framework/weapons/WeaponModelBuilder.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/world/Camera.h"

namespace rask {

class LocalPlayerWeapons : public engine::Component {
 public:
  // ---- set by the scene ----
  engine::Ref<engine::Camera> PlayerCamera;
  engine::Ref<engine::GameObject> WeaponsRoot;
  engine::Ref<engine::ui::Text> WeaponText;
  engine::Ref<engine::ui::Text> ScopeText;
  engine::Ref<engine::ui::Image> Vignette;

  const std::vector<WeaponModelParts>& Weapons() const { return weapons; }
  // The drawn weapon; none before the first frame.
  const WeaponModelParts* Drawn() const;

  void SwitchWeapon();
  // Aims the drawn gun, or lowers it when it aims.
  void ToggleAim();

  // "HK-416 | Bullets 40 | Aim zoom 40 | Spread 1.6 | Extra damage 0 |
  //  Camouflage Camos/Urban_HK416 | Attachments Red Dot, ..."
  static std::string Describe(const WeaponModelParts& weapon);

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  void Add(const std::string& weapon);
  void Draw(std::size_t index);

  std::vector<WeaponModelParts> weapons;
  std::size_t drawn = 0;
};

}  // namespace rask
