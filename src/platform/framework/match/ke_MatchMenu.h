#pragma once
// The framework's in-match menu, as far as the view needs it: while the menu
// is closed the pointer is captured for looking around (the cursor is
// locked); opening the menu frees it.

#include "platform/engine/Component.h"

namespace rask {

class ke_MatchMenu : public engine::Component {
 public:
  // The first match menu in the loaded scenes; none outside a match.
  static ke_MatchMenu* Instance();

  bool isCursorLocked() const { return cursorLocked; }
  void LockCursor(bool locked) { cursorLocked = locked; }
  // Opening shows the menu and frees the pointer; closing captures it again.
  void OpenMenu(bool open) { cursorLocked = !open; }

 private:
  bool cursorLocked = true;
};

}  // namespace rask
