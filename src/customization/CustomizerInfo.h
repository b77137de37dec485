#pragma once
// One customizable weapon of the customizer data: its attachments by kind
// and its camouflages.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "customization/AttachInfo.h"
#include "customization/CamoInfo.h"
#include "customization/ke_AttachType.h"

namespace rask {

struct ListCustomizer {
  std::vector<AttachInfo> Suppressers;
  std::vector<AttachInfo> Sights;
  std::vector<AttachInfo> Foregrips;
  std::vector<AttachInfo> Magazines;

  // The list of kind 0..3 (Suppressers, Sights, Foregrips, Magazines).
  std::vector<AttachInfo>& OfKind(std::size_t kind);
  const std::vector<AttachInfo>& OfKind(std::size_t kind) const;
};

struct CustomizerInfo {
  std::string WeaponName;
  // The weapon's index in the framework's weapon list.
  std::int32_t GunID = 0;
  std::vector<CamoInfo> Camos;
  ListCustomizer Attachments;

  // The first camouflage whose ID is camoID (by ID, not by position); none otherwise.
  const CamoInfo* FindCamo(std::int32_t camoID) const;
};

}  // namespace rask
