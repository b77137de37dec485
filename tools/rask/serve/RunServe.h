#pragma once
// The server of `rask serve`, in the foreground until a stop signal.

#include "server/app/ServerConfig.h"

namespace rask::serve {

// Starts the server, prints its start-up line, and stops it on SIGINT or
// SIGTERM. Returns the exit status: 0 after a stop signal, 1 when the server
// cannot start.
int RunServe(server::ServerConfig config);

}  // namespace rask::serve
