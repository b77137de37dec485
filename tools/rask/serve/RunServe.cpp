#include "tools/rask/serve/RunServe.h"

#include <pthread.h>

#include <csignal>
#include <cstdio>

#include "server/app/GameServer.h"

namespace rask::serve {

int RunServe(server::ServerConfig config) {
  // Block the stop signals before any server thread starts, so that they all
  // inherit the mask and the signals reach sigwait below.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  auto server = server::GameServer::Start(std::move(config));
  if (!server) {
    std::fprintf(stderr, "rask serve: %s\n", server.ErrorText().c_str());
    return 1;
  }
  std::printf("%s\n", server.Value()->StartupLine().c_str());
  int received = 0;
  sigwait(&stopSignals, &received);
  std::fprintf(stderr, "rask serve: stopping (signal %d)\n", received);
  if (!server.Value()->Stop()) {
    std::fprintf(stderr, "rask serve: the drain time ran out with requests still in flight\n");
  }
  return 0;
}

}  // namespace rask::serve
