#pragma once
// The framework's customizer data: which attachments and camouflages each
// weapon has, the camouflages shared by all weapons with their prices, and
// each weapon's saved selection. One per engine, loaded on first use of
// Instance() from two settings assets:
//
//   "CustomizerData": {"Weapons": [{"WeaponName": "HK-416", "GunID": 8,
//       "Gun": {"BulletsPerMagazine": 30, "AimZoom": 45, "Spread": 1.5,
//               "FireSound": "Sounds/HK416", "AimPosition": [0, -0.1, 0.2],
//               "SniperScope": false},
//       "Attachments": {"Suppressers": [{"Name": "...", "ID": 0,
//           "Description": "...", "Modifier": {"extraSpread": -0.2, ...}}],
//           "Sights": [...], "Foregrips": [...], "Magazines": [...]},
//       "Camos": [{"Name": "...", "GlobalID": 1, "ID": 1,
//           "Camo": "Camos/Woodland_HK416", "OverridePreview": "...",
//           "ofWeaponID": 8}]}, ...]}
//   "GlobalCamos": {"GlobalCamos": [{"Name": "Factory", "Preview":
//       "CamoPreviews/Factory", "Price": 0, "Description": "..."}, ...]}
//
// The reference server reads the prices of "GlobalCamos" too. Fields that an
// entry lacks (or holds with the wrong type) keep their defaults; an entry
// that is not an object is an entry of defaults, so the positions of the
// entries after it, which selections and purchases name, do not move.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "customization/CustomizerInfo.h"
#include "customization/GlobalCamo.h"
#include "customization/WeaponModelSettings.h"
#include "customization/ke_AttachType.h"
#include "platform/common/Result.h"
#include "platform/engine/Engine.h"

namespace rask {

class ke_CustomizerData {
 public:
  static constexpr std::string_view CustomizerAsset = "CustomizerData";
  static constexpr std::string_view GlobalCamosAsset = "GlobalCamos";
  // Stored-settings key of a weapon's selection: this prefix and its name.
  static constexpr std::string_view SelectionKeyPrefix = "Customizer.";

  // The current engine's data; none (one error logged) when an asset is
  // missing or malformed, and the next call tries again.
  static ke_CustomizerData* Instance();
  // Puts data in place of the loaded one (tests, generated content).
  static ke_CustomizerData& Install(engine::Engine& engine, ke_CustomizerData data);

  // Both documents; Corrupt when one is not an object holding its list.
  static Result<ke_CustomizerData> Parse(const nlohmann::json& customizer, const nlohmann::json& globalCamos);

  std::vector<CustomizerInfo> Weapons;
  std::vector<GlobalCamo> GlobalCamos;
  // Parallel to Weapons.
  std::vector<WeaponModelSettings> Models;

  // The first weapon record with that name; none otherwise.
  CustomizerInfo* GetWeapon(std::string_view weaponName);
  const WeaponModelSettings* GetModel(std::string_view weaponName) const;
  // Global camouflage `index`; none outside the list.
  GlobalCamo* GetGlobalCamo(std::int32_t index);

  // The weapon's saved selection from the stored settings; all 0 when none
  // was saved, and all 0 with a warning when what is stored is not five
  // numbers.
  static CustomizerSelection GetSelection(engine::Engine& engine, std::string_view weaponName);
  static Status SaveSelection(engine::Engine& engine, std::string_view weaponName,
                              const CustomizerSelection& selection);
};

}  // namespace rask
