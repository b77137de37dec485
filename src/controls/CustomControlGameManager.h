#pragma once
// The two button actions that lead into the control layout editor and back.

#include "platform/engine/Component.h"

namespace rask {

class CustomControlGameManager : public engine::Component {
 public:
  // Loads the main menu (build index 1).
  void LoadMainMenu();
  // Loads the control layout editor (build index 8).
  void LoadCustomizableControlScene();
};

}  // namespace rask
