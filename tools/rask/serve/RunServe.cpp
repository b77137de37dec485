#include "tools/rask/serve/RunServe.h"

#include <pthread.h>

#include <csignal>
#include <cstdio>

#include "server/app/GameServer.h"
#include "server/console/ConsoleServer.h"

namespace rask::serve {

int RunServe(server::ServerConfig config, server::console::ConsoleSettings console) {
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
  std::unique_ptr<server::console::ConsoleServer> consoleServer;
  if (console.Listen != "off") {
    auto started = server::console::ConsoleServer::Start(console, server.Value()->GetStore(),
                                                         &server.Value()->GetMetrics());
    if (!started) {
      std::fprintf(stderr, "rask serve: %s\n", started.ErrorText().c_str());
      return 1;
    }
    consoleServer = std::move(started).Value();
    // Before the start-up line: whoever waits for that finds the console up too.
    std::printf("rask serve: operator console on %s\n", consoleServer->Url().c_str());
  }
  std::printf("%s\n", server.Value()->StartupLine().c_str());
  int received = 0;
  sigwait(&stopSignals, &received);
  std::fprintf(stderr, "rask serve: stopping (signal %d)\n", received);
  if (consoleServer) consoleServer->Stop();
  if (!server.Value()->Stop()) {
    std::fprintf(stderr, "rask serve: the drain time ran out with requests still in flight\n");
  }
  return 0;
}

}  // namespace rask::serve
