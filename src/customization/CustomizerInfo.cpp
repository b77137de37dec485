/*
 * Maps kind numbers to attachment lists and their names, and finds camouflages by ID.
 */
#include "customization/CustomizerInfo.h"

#include <algorithm>

namespace rask {

// Kind 3 gives "Magazines", 4 gives "". The customizer data reader also uses these names as JSON
// keys, so renaming one changes which list is read.
const char* AttachmentListName(std::size_t kind) {
  static constexpr std::array<const char*, AttachmentKindCount> Names = {"Suppressers", "Sights", "Foregrips",
                                                                         "Magazines"};
  return kind < Names.size() ? Names[kind] : "";
}

std::vector<AttachInfo>& ListCustomizer::OfKind(std::size_t kind) {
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

const std::vector<AttachInfo>& ListCustomizer::OfKind(std::size_t kind) const {
  // The cast is sound because the other overload only picks a member and writes nothing.
  return const_cast<ListCustomizer*>(this)->OfKind(kind);
}

const CamoInfo* CustomizerInfo::FindCamo(std::int32_t camoID) const {
  const auto it =
      std::find_if(Camos.begin(), Camos.end(), [camoID](const CamoInfo& c) { return c.ID == camoID; });
  return it == Camos.end() ? nullptr : &*it;
}

}  // namespace rask
