// The rask command: one command line for all its commands.
#include <CLI/CLI.hpp>

#include "tools/rask/admin/AdminCommandLine.h"
#include "tools/rask/cli/CommandLine.h"
#include "tools/rask/play/PlayOptions.h"
#include "tools/rask/serve/ServeCommandLine.h"

int main(int argc, char** argv) {
  auto root = rask::cli::MakeRoot();
  // All three are built on the root before Parse reads the arguments, and are asked afterwards
  // which of them was chosen.
  const rask::play::PlayCommandLine play(*root);
  const rask::serve::ServeCommandLine serve(*root);
  const rask::admin::AdminCommandLine admin(*root);
  const auto outcome = rask::cli::Parse(*root, rask::cli::Arguments(argc, argv));
  // A parse that leaves nothing to run ends here, before the environment is read.
  if (!outcome.Run) return rask::cli::Leave(outcome);
  const auto environment = rask::cli::ProcessEnvironment();
  if (serve.Chosen()) return serve.Run(environment);
  if (admin.Chosen()) return admin.Run();
  if (play.Chosen()) return play.Run(environment);
  // Reached when parsing succeeded but none of the three was chosen.
  return rask::cli::Leave(rask::cli::UsageError(*root, "a command is needed"));
}
