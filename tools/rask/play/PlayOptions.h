#pragma once
// What `rask play` can be told, and its command line. The shared secret never
// comes from the command line (other users of the machine can read it
// there): it comes from --secret-file or RASK_SECRET_KEY.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/common/Result.h"
#include "tools/rask/cli/CommandLine.h"

namespace CLI {
class App;
}

namespace rask::play {

struct PlayOptions {
  int Players = 20;
  // The host path of the server's scripts ("http://host:port/php/"); empty:
  // start an embedded server.
  std::string ServerUrl;
  std::filesystem::path SecretFile;
  // From the secret file or the environment; empty when neither gave one.
  // Never logged or written anywhere.
  std::string SecretKey;
  // The server's outbox folder, where the players read the mail that asks
  // them to confirm their e-mail address; empty: they cannot read mail.
  std::filesystem::path MailboxFolder;
  // The key of the Facebook tokens the server checks, from the file or the
  // environment; empty: the embedded server makes one, a server of one's
  // own gets tokens it cannot check. Never logged.
  std::filesystem::path SocialTokenKeyFile;
  std::string SocialTokenKey;
  // The key of the local app store's receipts (rask serve --receipt-key-file).
  std::filesystem::path ReceiptKeyFile;
  std::string ReceiptKey;
  std::uint64_t Seed = 1;
  std::string TranscriptPath;
  std::string JsonPath;
  std::string ReportPath;  // the run as one HTML page
  // Where every player's analytics events go, one JSON line each; empty: kept
  // in memory and only counted.
  std::string AnalyticsPath;
  bool Quiet = false;
  std::filesystem::path ContentFolder;  // the game data, found as every command finds it
};

// Most players one run accepts.
inline constexpr int MaxPlayers = 100000;

class PlayCommandLine {
 public:
  // Adds "play" and its options under root. The options write into this
  // object while root parses, so it stays where it is.
  explicit PlayCommandLine(CLI::App& root);
  PlayCommandLine(const PlayCommandLine&) = delete;
  PlayCommandLine& operator=(const PlayCommandLine&) = delete;

  bool Chosen() const;
  const CLI::App& Command() const { return *command; }

  // After parsing: the options, with the secret read from the file or the
  // environment and the content folder found. Fails with a text for
  // cli::UsageError on a secret file that cannot be read, --server without a
  // secret, --mailbox without --server or naming no folder, or no content
  // folder.
  Result<PlayOptions> Options(const cli::EnvironmentReader& environment) const;

  // Options, then the run. Returns the exit status of RunPlay, or 2 for bad
  // usage.
  int Run(const cli::EnvironmentReader& environment) const;

 private:
  CLI::App* command = nullptr;
  PlayOptions values;
  std::optional<std::filesystem::path> contentDir;
};

}  // namespace rask::play
