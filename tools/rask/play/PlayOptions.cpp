#include "tools/rask/play/PlayOptions.h"

#include <charconv>

#include "server/app/ServeOptions.h"

namespace rask::play {

namespace {

template <class T>
Result<T> ParseWhole(const std::string& option, const std::string& text, T min, T max) {
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < min || value > max) {
    return MakeError(ErrorCode::Invalid, option + " expects a whole number from " + std::to_string(min) +
                                             " to " + std::to_string(max) + ", not \"" + text + "\"");
  }
  return value;
}

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

Status CheckServerUrl(const std::string& url) {
  const bool http = StartsWith(url, "http://");
  const bool https = StartsWith(url, "https://");
  const std::size_t schemeLength = http ? 7 : https ? 8 : 0;
  if (schemeLength == 0 || url.size() == schemeLength || url[schemeLength] == '/') {
    return MakeError(ErrorCode::Invalid,
                     "--server expects the host path of the game's scripts, such as "
                     "http://127.0.0.1:8080/php/, not \"" +
                         url + "\"");
  }
  for (const char c : url) {
    if (static_cast<unsigned char>(c) <= ' ' || c == '\x7f') {
      return MakeError(ErrorCode::Invalid, "--server must not contain spaces or control characters");
    }
  }
  return Ok();
}

}  // namespace

std::string PlayUsageLine() {
  return "usage: rask play [--players N] [--server URL] [--secret-file FILE] [--seed S] [--transcript FILE] "
         "[--json FILE] [--quiet]";
}

std::string PlayUsage() {
  return PlayUsageLine() + R"(

Runs headless game clients side by side, each its own game process with its
own stored settings, through the real scenes and buttons, over HTTP against a
game server. Ends with a summary; the exit status is 0 only when every player
finished every flow with no unexpected reply.

  --players N          how many players (default 20)
  --server URL         host path of a server that speaks the game's protocol,
                       e.g. http://127.0.0.1:8080/php/ (default: start an embedded
                       server with a temporary SQLite database on 127.0.0.1)
  --secret-file FILE   file whose first line is the server's shared secret
                       (else the environment variable RASK_SECRET_KEY; needed with
                       --server, generated for the embedded server when absent)
  --seed S             makes the players' choices reproducible (default 1)
  --transcript FILE    what player 1 saw: status lines, panels and labels, in order
  --json FILE          the summary, machine-readable
  --quiet              no progress and no table, only errors
  --help               this text

Environment: RASK_SECRET_KEY (the shared secret), RASK_SOCIAL_SIGNUP_PASSWORD
(the password of the Facebook players' game accounts; else one made for the
run), RASK_CONTENT_DIR (the game data; else ./content or the source tree's).
)";
}

Result<PlayOptions> ParsePlayOptions(const std::vector<std::string>& args,
                                     const EnvironmentReader& environment) {
  PlayOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      options.Help = true;
      return options;
    }
    if (arg == "--quiet" || arg == "-q") {
      options.Quiet = true;
      continue;
    }
    if (arg == "--secret" || arg == "--secret-key" || StartsWith(arg, "--secret=") ||
        StartsWith(arg, "--secret-key=")) {
      return MakeError(ErrorCode::Invalid,
                       arg.substr(0, arg.find('=')) +
                           " is not accepted: secrets on the command line are visible to every "
                           "user of the machine; use --secret-file FILE or RASK_SECRET_KEY");
    }
    if (!StartsWith(arg, "--")) {
      return MakeError(ErrorCode::Invalid, "unexpected argument \"" + arg + "\"");
    }
    std::string name = arg;
    std::string value;
    if (const auto equals = arg.find('='); equals != std::string::npos) {
      name = arg.substr(0, equals);
      value = arg.substr(equals + 1);
    } else if (name == "--players" || name == "--server" || name == "--secret-file" || name == "--seed" ||
               name == "--transcript" || name == "--json") {
      if (i + 1 >= args.size()) {
        return MakeError(ErrorCode::Invalid, name + " needs a value");
      }
      value = args[++i];
    }
    if (name == "--players") {
      auto players = ParseWhole<int>(name, value, 1, MaxPlayers);
      if (!players) return players.Err();
      options.Players = players.Value();
    } else if (name == "--server") {
      if (auto checked = CheckServerUrl(value); !checked) return checked.Err();
      options.ServerUrl = value;
    } else if (name == "--secret-file") {
      if (value.empty()) return MakeError(ErrorCode::Invalid, "--secret-file needs a file name");
      options.SecretFile = value;
    } else if (name == "--seed") {
      auto seed = ParseWhole<std::uint64_t>(name, value, 0, UINT64_MAX);
      if (!seed) return seed.Err();
      options.Seed = seed.Value();
    } else if (name == "--transcript") {
      if (value.empty()) return MakeError(ErrorCode::Invalid, "--transcript needs a file name");
      options.TranscriptPath = value;
    } else if (name == "--json") {
      if (value.empty()) return MakeError(ErrorCode::Invalid, "--json needs a file name");
      options.JsonPath = value;
    } else {
      return MakeError(ErrorCode::Invalid, "unknown option \"" + name + "\"");
    }
  }

  if (!options.SecretFile.empty()) {
    auto secret = server::ReadSecretFile(options.SecretFile);
    if (!secret) {
      return MakeError(ErrorCode::Invalid, "--secret-file: " + secret.ErrorText());
    }
    options.SecretKey = std::move(secret).Value();
  } else if (const char* fromEnvironment = environment ? environment("RASK_SECRET_KEY") : nullptr;
             fromEnvironment != nullptr && *fromEnvironment != '\0') {
    options.SecretKey = fromEnvironment;
  }
  if (!options.ServerUrl.empty() && options.SecretKey.empty()) {
    return MakeError(ErrorCode::Invalid,
                     "--server needs the server's shared secret: give --secret-file FILE or set "
                     "RASK_SECRET_KEY");
  }
  return options;
}

}  // namespace rask::play
