#pragma once
// Everything `rask serve` can be told, with its defaults, and the parsing of
// its command line. Secrets never come from the command line: the shared
// secret comes from --secret-file or RASK_SECRET_KEY, the receipt key from
// --receipt-key-file or RASK_RECEIPT_KEY, the SMTP password from
// --smtp-password-file or RASK_SMTP_PASSWORD.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/common/Result.h"
#include "server/auth/PasswordHasher.h"
#include "server/auth/SignInLimiter.h"
#include "server/handlers/ScriptHandler.h"
#include "server/http/HttpServer.h"
#include "server/mail/Mailer.h"

namespace rask::server {

struct ServeOptions {
  HttpServerOptions Http;  // --listen, --threads, --max-connections, --timeout, --max-body, TLS
  std::string DatabaseUrl = "sqlite:rask.db";
  std::filesystem::path ContentFolder = "content";
  std::optional<std::string> GameVersion;     // --game-version; else content/GameData.json, else "1.0"
  std::optional<std::int32_t> StartingCoins;  // --starting-coins; else GameData.json, else 0
  std::array<std::string, 14> ScriptNames;    // from content/LoginDataBasePro.json when present
  HandlerSettings Handlers;                   // secret, host path, e-mail rules, prices
  MailSettings Mail;                          // --outbox, --smtp-url, --smtp-user, --mail-from
  std::string ReceiptKey;                     // empty: coin-pack purchases are refused
  Argon2Params Argon2;
  SignInLimits Limits;
  std::string MetricsListen = "127.0.0.1:9464";  // "off" disables
  std::string AccessLogPath = "-";               // "-" stdout, "off", or a file
  bool Help = false;
};

// The --help text of `rask serve`.
std::string ServeUsage();

// Parses argv (after "serve") and the environment, reads the secret and key
// files and the content defaults. Fails with a text fit for the operator.
Result<ServeOptions> ParseServeOptions(const std::vector<std::string>& args);

// "ADDR:PORT" or "[v6]:PORT" into address and port; port 0 allowed.
Result<std::pair<std::string, std::uint16_t>> SplitListenAddress(const std::string& text);

// Reads a secret from a file: the first line, without its line end. Fails
// on a missing, unreadable or empty file.
Result<std::string> ReadSecretFile(const std::filesystem::path& path);

}  // namespace rask::server
