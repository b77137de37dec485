#pragma once
// `rask play`: the demo. argv[0] is "play"; its options follow. Returns the
// process exit status: 0 when every player finished every flow with no
// unexpected reply, 1 otherwise (or when the run could not start), 2 for bad
// usage.

namespace rask::play {

int RunPlay(int argc, char** argv);

}  // namespace rask::play
