#pragma once
// `rask play`: the demo. Returns the process exit status: 0 when every player
// finished every flow with no unexpected reply, 1 otherwise (or when the run
// could not start).

#include "tools/rask/play/PlayOptions.h"

namespace rask::play {

int RunPlay(const PlayOptions& options);

}  // namespace rask::play
