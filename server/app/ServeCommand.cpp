/*
 * Runs the server in the foreground until SIGINT or SIGTERM arrives: it parses the options, blocks
 * the signals, starts the server, waits, and stops it. The exit code is 2 for bad options, 1 for a
 * failed start and 0 otherwise.
 */
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "server/app/Commands.h"
#include "server/app/GameServer.h"
#include "server/app/ServeOptions.h"

namespace rask::server {

int RunServe(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  auto options = ParseServeOptions(args);
  if (!options) {
    std::fprintf(stderr, "rask serve: %s\n", options.ErrorText().c_str());
    return 2;
  }
  if (options.Value().Help) {
    std::fputs(ServeUsage().c_str(), stdout);
    return 0;
  }
  // Block the stop signals before any server thread starts, so that they all
  // inherit the mask and the signals reach sigwait below.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // Writing to a closed connection would otherwise end the process; ignored, the signal gives way
  // to an EPIPE error.
  std::signal(SIGPIPE, SIG_IGN);

  // Line buffering shows the startup line at once even when stdout is a pipe.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  auto server = GameServer::Start(std::move(options).Value());
  if (!server) {
    std::fprintf(stderr, "rask serve: %s\n", server.ErrorText().c_str());
    return 1;
  }
  std::printf("%s\n", server.Value()->StartupLine().c_str());
  int received = 0;
  sigwait(&stopSignals, &received);
  std::fprintf(stderr, "rask serve: stopping (signal %d)\n", received);
  server.Value()->Stop();
  return 0;
}

}  // namespace rask::server
