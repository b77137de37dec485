#pragma once
// Shows, on the label of its object's second child, the name of whoever last
// killed the local player (empty until the first such kill).

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/Text.h"

namespace rask {

class Playername : public engine::Component {
 public:
  engine::Ref<engine::GameObject> play;
  engine::Ref<engine::ui::Text> a;

 protected:
  void Start() override;
  void Update() override;
};

}  // namespace rask
