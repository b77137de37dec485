#pragma once
// The missing-coins label: each frame "<b>N COINS STILL NEEDED</b>" with the
// shortfall of the last refused purchase.

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/Text.h"

namespace rask {

class Nocoin : public engine::Component {
 public:
  engine::Ref<engine::ui::Text> nocoin;

 protected:
  void Update() override;
};

}  // namespace rask
