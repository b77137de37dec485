/*
 * Puts a weapon's chosen camouflage into one material slot of its renderer. ApplyCamo looks up the
 * weapon record, then the camouflage by ID, then the slot, and touches the renderer only once all
 * three are found, so a failed call leaves the old look whole.
 */
#include "customization/CustomizerCamoRender.h"

#include <string>

#include "customization/ke_CustomizerData.h"
#include "platform/engine/Engine.h"

namespace rask {

std::shared_ptr<engine::Material> CustomizerCamoRender::ApplyCamo(std::string_view weapon,
                                                                  std::int32_t camoID) {
  engine::Renderer* renderer = Render.Get();
  if (renderer == nullptr) return nullptr;
  engine::Log& log = GetEngine().GetLog();
  ke_CustomizerData* data = ke_CustomizerData::Instance();
  const CustomizerInfo* info = data != nullptr ? data->GetWeapon(weapon) : nullptr;
  if (info == nullptr) {
    log.Warning("No customizer record of \"" + std::string(weapon) + "\"; its camouflage stays.");
    return nullptr;
  }
  const CamoInfo* camo = info->FindCamo(camoID);
  if (camo == nullptr || !camo->Camo) {
    log.Warning("\"" + std::string(weapon) + "\" has no camouflage " + std::to_string(camoID) +
                (camo == nullptr ? "" : " with a material") + "; its camouflage stays.");
    return nullptr;
  }
  // The list is edited here and handed back as a whole, which keeps the other slots. The
  // camouflage's material itself is shared, not cloned.
  std::vector<std::shared_ptr<engine::Material>> materials = renderer->SharedMaterials();
  if (MaterialID < 0 || static_cast<std::size_t>(MaterialID) >= materials.size()) {
    log.Warning("The renderer of \"" + std::string(weapon) + "\" has no material slot " +
                std::to_string(MaterialID) + "; its camouflage stays.");
    return nullptr;
  }
  materials[static_cast<std::size_t>(MaterialID)] = camo->Camo;
  renderer->SetSharedMaterials(std::move(materials));
  return camo->Camo;
}

}  // namespace rask
