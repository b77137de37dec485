#pragma once
// The server of `rask serve`, in the foreground until a stop signal.

#include "server/app/ServerConfig.h"
#include "server/console/ConsoleSettings.h"

namespace rask::serve {

// Starts the server (and the operator console when it has an address),
// prints its start-up line, and stops it on SIGINT or SIGTERM. Returns the
// exit status: 0 after a stop signal, 1 when the server cannot start.
int RunServe(server::ServerConfig config, server::console::ConsoleSettings console = {});

}  // namespace rask::serve
