#pragma once
// What `rask play` can be told, and the parsing of its command line. The
// shared secret never comes from the command line (other users of the machine
// can read it there): it comes from --secret-file or RASK_SECRET_KEY.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/common/Result.h"

namespace rask::play {

struct PlayOptions {
  int Players = 20;
  // The host path of the server's scripts ("http://host:port/php/"); empty:
  // start an embedded server.
  std::string ServerUrl;
  std::string SecretFile;
  // From the secret file or the environment; empty when neither gave one.
  // Never logged or written anywhere.
  std::string SecretKey;
  std::uint64_t Seed = 1;
  std::string TranscriptPath;
  std::string JsonPath;
  bool Quiet = false;
  bool Help = false;
};

// Reads an environment variable; null when unset. Injected for tests.
using EnvironmentReader = std::function<const char*(const char*)>;

// The --help text.
std::string PlayUsage();
// One line naming the options, shown after an error.
std::string PlayUsageLine();

// Parses the arguments after "play" and reads the secret from the file or the
// environment. Fails with a text fit for the player on an unknown option, a
// missing or bad value, a secret given on the command line, or a secret file
// that cannot be read.
Result<PlayOptions> ParsePlayOptions(const std::vector<std::string>& args,
                                     const EnvironmentReader& environment);

// Most players one run accepts.
inline constexpr int MaxPlayers = 100000;

}  // namespace rask::play
