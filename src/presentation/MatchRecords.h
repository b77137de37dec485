#pragma once
// Plain records and field-only components of the match that carry no
// behaviour: body hit boxes, weapon pick-ups, clan request status, footstep
// sounds, an imported weapon, and the options menu, localisation and
// post-processing components. Defaults are those of a new record.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector.h"
#include "platform/engine/world/Audio.h"
#include "platform/engine/world/Collider.h"
#include "platform/framework/ke_GunInfo.h"

namespace rask {

// The body parts a hit box can sit on.
enum class HumanBodyBone : std::int32_t {
  Hips,
  Spine,
  Chest,
  Neck,
  Head,
  LeftArm,
  RightArm,
  LeftLeg,
  RightLeg
};

struct BodyHitBox {
  std::string Name;
  HumanBodyBone Bone = HumanBodyBone::Hips;
  float DamageMultiplier = 1.0F;
  engine::Ref<engine::Collider> collider;
};

struct GunPickUpData {
  std::int32_t ID = 0;
  engine::Ref<engine::GameObject> ItemObject;
  float Value1 = 0.0F;
  std::int32_t Clips = 0;
  std::int32_t Bullets = 0;
};

struct ke_ClanRequestStatus {
  std::int32_t RequestID = 0;
  std::int32_t Status = 0;
};

struct ke_FootStepsLibrary {
  std::vector<std::shared_ptr<engine::AudioClip>> m_FootstepSounds;
  std::vector<std::shared_ptr<engine::AudioClip>> DirtStepSounds;
  std::vector<std::shared_ptr<engine::AudioClip>> WatertepSounds;
  std::vector<std::shared_ptr<engine::AudioClip>> MetalStepSounds;
};

// The first- and third-person guns are templates named as the engine
// registers them.
struct ke_WeaponExported {
  ke_GunInfo WeaponInfo;
  std::string FPWeapon;
  std::string TPWeapon;
  engine::Vector3 FPWPosition;
  engine::Quaternion FPWRotation;
  engine::Vector3 TPWPosition;
  engine::Quaternion TPWRotation;
};

class ke_OptionsMenu : public engine::Component {};

class ke_PostProcessEffects : public engine::Component {};

class ke_LocalizationUI : public engine::Component {
 public:
  enum class UIType : std::int32_t { Text = 0, DropDown = 1 };

  std::string StringID;
  std::vector<std::string> StringIDs;
  std::string ExtraString;
  UIType m_UIType = UIType::Text;
  std::int32_t StringCase = 0;
  bool Plural = false;
  bool Extra = false;
  bool FormatedText = false;
  bool ManuallyAssignId = false;
  std::int32_t _arrayID = 0;
};

}  // namespace rask
