/*
 * Shows the attachment models a selection names and links each model entry to its attachment
 * record. Two numbers are at work: Apply picks an entry by its position in the model list, while
 * GetAttachmentInfo uses the entry's ID as a position in the weapon's attachment list. Both walk
 * the kinds in the same order through OfKind.
 */
#include "customization/CustomizerAttachments.h"

#include <string>

#include "customization/ke_CustomizerData.h"
#include "platform/engine/Engine.h"

namespace rask {

std::vector<CustomizerModelInfo>& CustomizerAttachments::OfKind(std::size_t kind) {
  switch (kind) {
    case 0:
      return Suppressers;
    case 1:
      return Sights;
    case 2:
      return Foregrips;
    default:
      return Magazines;
  }
}

void CustomizerAttachments::Apply(std::span<const std::int32_t> array) {
  // Hiding is a pass of its own, before anything is shown: a model that stays chosen is switched
  // off and on again, and a model shared by two entries is not hidden after being shown.
  for (std::size_t kind = 0; kind < AttachmentKindCount; ++kind) {
    for (CustomizerModelInfo& entry : OfKind(kind)) {
      if (engine::GameObject* model = entry.Model.Get()) model->SetActive(false);
    }
  }
  for (std::size_t kind = 0; kind < AttachmentKindCount; ++kind) {
    std::vector<CustomizerModelInfo>& list = OfKind(kind);
    // A kind without models has nothing to choose, so even position 0 passes without a warning.
    if (list.empty()) continue;
    const bool present = kind < array.size();
    const std::int32_t position = present ? array[kind] : -1;
    // With 3 models, positions 0 to 2 are accepted; 3 or -1 leaves the kind hidden.
    if (!present || position < 0 || static_cast<std::size_t>(position) >= list.size()) {
      GetEngine().GetLog().Warning(std::string(AttachmentListName(kind)) + " entry " +
                                   (present ? std::to_string(position) : std::string("(missing)")) +
                                   " is outside the " + std::to_string(list.size()) + " models of \"" +
                                   Name() + "\"; none is shown.");
      continue;
    }
    if (engine::GameObject* model = list[static_cast<std::size_t>(position)].Model.Get())
      model->SetActive(true);
  }
}

void CustomizerAttachments::GetAttachmentInfo(std::string_view weapon) {
  ke_CustomizerData* data = ke_CustomizerData::Instance();
  const CustomizerInfo* info = data != nullptr ? data->GetWeapon(weapon) : nullptr;
  if (info == nullptr) {
    GetEngine().GetLog().Warning("No customizer record of \"" + std::string(weapon) +
                                 "\"; its attachment models keep their infos.");
    return;
  }
  for (std::size_t kind = 0; kind < AttachmentKindCount; ++kind) {
    const std::vector<AttachInfo>& attachments = info->Attachments.OfKind(kind);
    for (CustomizerModelInfo& entry : OfKind(kind)) {
      if (entry.ID >= 0 && static_cast<std::size_t>(entry.ID) < attachments.size()) {
        entry.Info = attachments[static_cast<std::size_t>(entry.ID)];
        continue;
      }
      // Cleared so that the Info of an earlier call does not linger; Name and ID stay.
      entry.Info = AttachInfo{};
      GetEngine().GetLog().Warning(std::string(AttachmentListName(kind)) + " model \"" + entry.Name +
                                   "\" of \"" + std::string(weapon) + "\" names attachment " +
                                   std::to_string(entry.ID) + ", which the weapon lacks.");
    }
  }
}

}  // namespace rask
