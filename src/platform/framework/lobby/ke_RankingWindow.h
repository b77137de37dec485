#pragma once
// The framework's ranking window: a panel of the lobby that lists the best
// players. Opening it shows the panel; the listing itself is the
// framework's and not modelled here.

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace rask {

class ke_RankingWindow : public engine::Component {
 public:
  // The panel shown while the window is open; set by the scene.
  engine::Ref<engine::GameObject> Window;

  bool IsOpen() const { return open; }
  // Shows Window (logged once per opening).
  void Open();
  void Close();

 private:
  bool open = false;
};

}  // namespace rask
