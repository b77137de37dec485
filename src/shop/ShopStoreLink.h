#pragma once
// Connects the app store to the coin-pack handler when the lobby starts, and
// hands over again every store purchase the signed-in player has not had
// credited yet (once per account and game process).

#include "platform/engine/Component.h"

namespace rask {

class ShopStoreLink : public engine::Component {
 protected:
  void Start() override;
};

}  // namespace rask
