#pragma once
// Destroys a short-lived object destroyAfter seconds after it starts; 0 or
// less keeps it. Desactive hides it at once (for animation events).

#include "platform/engine/Component.h"

namespace rask {

class DestroyAfter : public engine::Component {
 public:
  float destroyAfter = 15.0F;

  void Desactive();

 protected:
  void Start() override;
};

}  // namespace rask
