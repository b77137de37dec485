#pragma once
// Names a networked object after its owner at start: "ActorNumber 3".

#include "platform/engine/Component.h"

namespace rask {

class ChangeName : public engine::Component {
 protected:
  void Start() override;
};

}  // namespace rask
