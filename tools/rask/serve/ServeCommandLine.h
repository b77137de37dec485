#pragma once
// `rask serve` on the command line: every option of the server's
// configuration, with its defaults. Secrets never come from the command
// line: the shared secret comes from --secret-file or RASK_SECRET_KEY, the
// receipt key from --receipt-key-file or RASK_RECEIPT_KEY, the SMTP password
// from --smtp-password-file or RASK_SMTP_PASSWORD.
//
// Every option can also stand in a config file (--config FILE, INI or TOML:
// `listen = "0.0.0.0:8080"`, `secret-file = "/etc/rask/secret"`); what the
// command line gives wins over the file.

#include <filesystem>
#include <optional>
#include <string>

#include "platform/common/Result.h"
#include "server/app/ServerConfig.h"
#include "server/console/ConsoleSettings.h"
#include "tools/rask/cli/CommandLine.h"

namespace CLI {
class App;
}

namespace rask::serve {

class ServeCommandLine {
 public:
  // Adds "serve" and its options under root. The options write into this
  // object while root parses, so it stays where it is.
  explicit ServeCommandLine(CLI::App& root);
  ServeCommandLine(const ServeCommandLine&) = delete;
  ServeCommandLine& operator=(const ServeCommandLine&) = delete;

  bool Chosen() const;
  const CLI::App& Command() const { return *command; }

  // After parsing: the server's configuration, with the sources of the
  // secrets decided and the content folder found. Fails with a text for
  // cli::UsageError.
  Result<server::ServerConfig> Config(const cli::EnvironmentReader& environment) const;
  // After parsing: the operator console's settings, its files found.
  Result<server::console::ConsoleSettings> Console() const;

  // Config, then the server until SIGINT or SIGTERM. Returns the exit status:
  // 0 after a stop signal, 1 when the server cannot start, 2 for bad usage.
  int Run(const cli::EnvironmentReader& environment) const;

 private:
  CLI::App* command = nullptr;
  server::ServerConfig config;  // the options write into it
  std::string listen = "127.0.0.1:8080";
  std::optional<std::filesystem::path> contentDir;
  std::string emailVerification = "client";
  std::string configFile;
  server::console::ConsoleSettings console;
  std::optional<std::filesystem::path> consoleFiles;
  std::int64_t consoleSessionMinutes = 30;
  std::int64_t rankingCacheMs = server::HandlerSettings{}.RankingLifetime.count();
};

}  // namespace rask::serve
