#pragma once
// The smallest flow: the game process starts, runs a few frames, and asks the
// init script for its address and the game version over its HTTP client, as
// the login scene's handshake does. It exercises the run's pipeline (games,
// shared client, server, metrics, diagnosis) without any scene.

#include "tools/rask/play/PlayerScript.h"

namespace rask::play {

Flow ProbeFlow(int warmUpFrames = 5);

}  // namespace rask::play
