/*
 * Resolves a weapon camouflage's preview: its own override first, then the matching global
 * camouflage, whose entry is looked up afresh on each call, so nothing is cached here.
 */
#include "customization/CamoInfo.h"

#include "customization/ke_CustomizerData.h"
#include "platform/engine/Log.h"

namespace rask {

std::shared_ptr<engine::Texture> CamoInfo::Preview() const {
  if (OverridePreview) return OverridePreview;
  ke_CustomizerData* data = ke_CustomizerData::Instance();
  if (data == nullptr) return nullptr;
  if (GlobalCamo* global = data->GetGlobalCamo(GlobalID)) return global->Preview;
  engine::LogWarning("Camouflage \"" + Name + "\" names global camouflage " + std::to_string(GlobalID) +
                     ", which the global list lacks; it has no preview.");
  return nullptr;
}

}  // namespace rask
