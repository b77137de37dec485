#pragma once
// The match HUD's touch weapon switcher: a next and a previous button and a
// preview of the icon of the gun in the local player's hands. The gun
// manager does the switching; this keeps the preview in step with it and
// finds the local player's gun manager at each spawn.
//
// Frame by frame: the physics step looks for the first object tagged
// "Player" until one exists (again after it was destroyed); late in every
// frame, while that object and a gun manager are known, the preview shows
// the current gun. One second after a spawn the preview shows the spawn gun
// whether or not a "Player" object exists.

#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/Image.h"
#include "platform/framework/ke_GameData.h"
#include "platform/framework/match/ke_GameManager.h"
#include "platform/framework/match/ke_GunManager.h"

namespace rask {

class ke_WeaponMobileSwitcher : public engine::Component {
 public:
  static constexpr const char* PlayerTag = "Player";
  static constexpr const char* TakeFirstTimer = "TakeFirst";
  static constexpr float TakeFirstDelay = 1.0F;

  engine::Ref<engine::ui::Image> PreviewImage;
  engine::Ref<ke_GunManager> GunManager;
  engine::Ref<ke_GameManager> Manager;
  ke_GameData* Data = nullptr;
  engine::Ref<engine::GameObject> player1;

  // The two buttons: true switches to the next gun, false to the previous.
  // Does nothing before the first local spawn.
  void ChangeWeapon(bool forwa);
  void TakeFirst();
  void OnLocalSpawn();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;
  void LateUpdate() override;

 private:
  void ShowIconOf(std::int32_t gunID);
};

}  // namespace rask
