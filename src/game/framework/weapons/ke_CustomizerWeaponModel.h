#pragma once
// A weapon model that shows a selection: its attachment models by kind and
// its camouflage in the renderer's camouflage slot. The customizer's model
// and the match's first-person gun are both one.

#include <string>

#include "customization/CustomizerAttachments.h"
#include "customization/CustomizerCamoRender.h"
#include "customization/ke_AttachType.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace rask {

class ke_CustomizerWeaponModel : public engine::Component {
 public:
  std::string WeaponName;
  engine::Ref<CustomizerAttachments> Attachments;
  engine::Ref<CustomizerCamoRender> CamoRender;

  // Apply(selection), then the camouflage of entry 4 as ApplyCamo shows it.
  void Show(const CustomizerSelection& selection);
  // The names of the attachment models shown now, in kind order.
  std::vector<std::string> ShownAttachments() const;
  // The material in the camouflage slot; none without one.
  std::shared_ptr<engine::Material> CamoMaterial() const;
};

}  // namespace rask
