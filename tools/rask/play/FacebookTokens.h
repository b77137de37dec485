#pragma once
// The demo's Facebook players log in to the local Facebook stand-in, whose
// access tokens the run's game server checks: both hold the same key. The
// embedded server makes one per run and hands it over in memory; a server
// of one's own is named with its key by --social-token-key-file.

#include <cstdint>
#include <string>

#include "tools/rask/play/PlayRunner.h"

namespace rask::play {

// How long a token of the stand-in stays good, as a short-lived Facebook
// token does.
inline constexpr std::int64_t FacebookTokenLifetimeSeconds = 3600;

// The players of `plan`, with every game's local Facebook SDK signing its
// tokens with `key` (never logged).
Planner WithFacebookTokens(Planner plan, std::string key);

}  // namespace rask::play
