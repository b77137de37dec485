/*
 * Records where the attachment roots rest; Init must run before a root is moved, or the displaced
 * position is stored as its default.
 */
#include "customization/ke_AttachmentsPositions.h"

namespace rask {

void ke_AttachmentsPositions::Init() {
  const std::array<const engine::Ref<engine::GameObject>*, 4> roots = {&BarrelRoot, &OpticsRoot, &FeederRoot,
                                                                       &CylinderRoot};
  for (std::size_t i = 0; i < roots.size(); ++i) {
    if (engine::GameObject* root = roots[i]->Get())
      defaultPositions[i] = root->GetTransform().LocalPosition();
  }
}

}  // namespace rask
