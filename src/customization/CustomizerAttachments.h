#pragma once
// The attachment models of one weapon model, by kind. A selection shows at
// most one model per kind: the entry at the position the selection names.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "customization/CustomizerModelInfo.h"
#include "customization/ke_AttachType.h"
#include "platform/engine/Component.h"

namespace rask {

class CustomizerAttachments : public engine::Component {
 public:
  std::vector<CustomizerModelInfo> Suppressers;
  std::vector<CustomizerModelInfo> Sights;
  std::vector<CustomizerModelInfo> Foregrips;
  std::vector<CustomizerModelInfo> Magazines;

  std::vector<CustomizerModelInfo>& OfKind(std::size_t kind);

  // Hides every model, then for each kind with entries shows the model of
  // the entry at position array[kind]. An entry outside its list (or missing
  // from a short array) shows nothing for that kind, with one warning; entry
  // 4 (the camouflage) is not read.
  void Apply(std::span<const std::int32_t> array);
  // Fills Info of every model entry from the weapon's record in the
  // customizer data: the attachment at position ID of the list of the same
  // kind. An entry whose ID is outside that list gets an empty Info (one
  // warning); without a record (or data) nothing changes and one warning says so.
  void GetAttachmentInfo(std::string_view weapon);
};

}  // namespace rask
