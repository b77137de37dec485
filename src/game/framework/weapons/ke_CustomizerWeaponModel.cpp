/*
 * Applies a selection to a weapon model and reads back what it shows. The answers come from the
 * live objects and the renderer, not from a stored selection, so they also reflect changes made
 * elsewhere.
 */
#include "game/framework/weapons/ke_CustomizerWeaponModel.h"

namespace rask {

void ke_CustomizerWeaponModel::Show(const CustomizerSelection& selection) {
  if (CustomizerAttachments* attachments = Attachments.Get()) attachments->Apply(selection);
  if (CustomizerCamoRender* camo = CamoRender.Get()) {
    static_cast<void>(camo->ApplyCamo(WeaponName, selection[CamoEntry]));
  }
}

std::vector<std::string> ke_CustomizerWeaponModel::ShownAttachments() const {
  std::vector<std::string> shown;
  CustomizerAttachments* attachments = Attachments.Get();
  if (attachments == nullptr) return shown;
  for (std::size_t kind = 0; kind < AttachmentKindCount; ++kind) {
    for (const CustomizerModelInfo& entry : attachments->OfKind(kind)) {
      // A model under an inactive parent does not count, so a hidden weapon reports no
      // attachments.
      if (entry.Model && entry.Model->ActiveInHierarchy()) shown.push_back(entry.Info.Name);
    }
  }
  return shown;
}

std::shared_ptr<engine::Material> ke_CustomizerWeaponModel::CamoMaterial() const {
  const CustomizerCamoRender* camo = CamoRender.Get();
  const engine::Renderer* renderer = camo != nullptr ? camo->Render.Get() : nullptr;
  // A renderer implies a camo, so the second test may dereference it. With two slots, MaterialID 1
  // gives the second material; -1 and 2 give null.
  if (renderer == nullptr || camo->MaterialID < 0) return nullptr;
  const auto& slots = renderer->SharedMaterials();
  const auto slot = static_cast<std::size_t>(camo->MaterialID);
  return slot < slots.size() ? slots[slot] : nullptr;
}

}  // namespace rask
