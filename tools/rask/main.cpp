// The rask command: dispatches to its sub-commands.
#include <cstdio>
#include <cstring>

#include "server/app/Commands.h"
#include "tools/rask/play/RunPlay.h"

namespace {

const char* Usage = R"(usage: rask COMMAND [OPTIONS]

  play     run the demo (headless game clients against a server)
  serve    run the game's web server
  admin    operator tasks on the server's store (bans, tickets, settings)

rask COMMAND --help shows the options of a command.
)";

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs(Usage, stderr);
    return 2;
  }
  const char* command = argv[1];
  if (std::strcmp(command, "--help") == 0 || std::strcmp(command, "-h") == 0 ||
      std::strcmp(command, "help") == 0) {
    std::fputs(Usage, stdout);
    return 0;
  }
  if (std::strcmp(command, "serve") == 0) {
    return rask::server::RunServe(argc - 1, argv + 1);
  }
  if (std::strcmp(command, "admin") == 0) {
    return rask::server::RunAdmin(argc - 1, argv + 1);
  }
  if (std::strcmp(command, "play") == 0) {
    return rask::play::RunPlay(argc - 1, argv + 1);
  }
  std::fprintf(stderr, "rask: unknown command \"%s\"\n\n%s", command, Usage);
  return 2;
}
