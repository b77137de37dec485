#pragma once
// The attachment roots of a customizer weapon model and where they rest, so
// the customizer can move a root away (to show it off) and back.

#include <array>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/engine/math/Vector.h"

namespace rask {

class ke_AttachmentsPositions : public engine::Component {
 public:
  // Each optional.
  engine::Ref<engine::GameObject> BarrelRoot;
  engine::Ref<engine::GameObject> OpticsRoot;
  engine::Ref<engine::GameObject> FeederRoot;
  engine::Ref<engine::GameObject> CylinderRoot;
  engine::Transform* BarrelPosition = nullptr;
  engine::Transform* OpticPosition = nullptr;
  engine::Transform* FeederPosition = nullptr;
  engine::Transform* CylinderPosition = nullptr;
  engine::Transform* ModelParent = nullptr;
  // 0 barrel, 1 optics, 2 feeder, 3 cylinder.
  std::array<engine::Vector3, 4> defaultPositions{};

  // Stores the local position of each root that is set; the entries of the
  // others stay as they were.
  void Init();
};

}  // namespace rask
