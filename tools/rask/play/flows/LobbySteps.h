#pragma once
// Step sequences of the lobby's profile window, whose buttons toggle what
// they open.

#include "tools/rask/play/PlayerScript.h"

namespace rask::play::lobby {

// Opens the profile window and its account settings, however they were left.
void OpenAccountSettings(Flow& flow);
// Waits for the profile's "Saved!" notice, closes it and then the window.
void AwaitSavedAndClose(Flow& flow);

}  // namespace rask::play::lobby
