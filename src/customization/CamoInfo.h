#pragma once
// One camouflage of one weapon: the material its renderer shows, and the
// global camouflage it is (which names its preview and its price).

#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/world/Material.h"
#include "platform/engine/world/Texture.h"

namespace rask {

class CamoInfo {
 public:
  std::string Name;
  // Index of the matching entry of the global camouflage list.
  std::int32_t GlobalID = 0;
  // The number a selection uses for this camouflage.
  std::int32_t ID = 0;
  std::shared_ptr<engine::Material> Camo;
  std::shared_ptr<engine::Texture> OverridePreview;
  std::int32_t ofWeaponID = 0;

  // OverridePreview when set; otherwise the preview of global camouflage
  // GlobalID of the current engine's customizer data. None (and one warning
  // in the log) when GlobalID is outside the global list or there is no
  // customizer data.
  std::shared_ptr<engine::Texture> Preview() const;
};

}  // namespace rask
