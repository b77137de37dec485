#pragma once
// Everything the reference server can be told, with its defaults. `rask serve`
// fills it from its command line; the embedded server of `rask play` and the
// tests fill it directly.
//
// Secrets never come from a command line. Each is named by a file, read when
// the server is assembled, or given as a value (from the environment or a
// test); a named file wins over a value.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "protocol/Endpoints.h"
#include "server/auth/PasswordHasher.h"
#include "server/auth/SignInLimiter.h"
#include "server/handlers/ScriptHandler.h"
#include "server/http/HttpServer.h"
#include "server/mail/Mailer.h"

namespace rask::server {

struct ServerConfig {
  HttpServerOptions Http = [] {
    HttpServerOptions http;
    http.Port = 8080;
    http.Threads = 0;  // 0: chosen from the cores and the store at start
    return http;
  }();
  // How long a stop waits for the requests in flight to be answered.
  unsigned DrainSeconds = 10;
  // Password hashing: workers (0: one per core), and the longest a request may
  // be expected to wait for one before it is answered 503 with Retry-After.
  unsigned HashWorkers = 0;
  unsigned HashMaxWaitMs = 1000;
  // Threads that answer the DataBase script's writes in batches (0: the
  // store's own choice, one on SQLite). SQLite always has one: one writer.
  unsigned WriteLanes = 0;
  // PEM files of the certificate and its key; both or neither. Read at start.
  std::filesystem::path TlsCertificateFile;
  std::filesystem::path TlsKeyFile;
  std::string DatabaseUrl = "sqlite:rask.db";
  // The game data: the weapons and coin packs sold, and the defaults below
  // that the client reads from the same files. Empty: none (a test then
  // gives the catalogues itself).
  std::filesystem::path ContentFolder;
  std::optional<std::string> GameVersion;     // else the content's GameData.json, else "1.0"
  std::optional<std::int32_t> StartingCoins;  // else GameData.json, else 0
  // By endpoint number; the content's LoginDataBasePro.json may rename them.
  std::array<std::string, protocol::ScriptCount> ScriptNames = [] {
    std::array<std::string, protocol::ScriptCount> names;
    for (std::size_t i = 0; i < names.size(); ++i) names[i] = protocol::DefaultScriptNames[i];
    return names;
  }();
  // Secret, host path, e-mail rules, prices. An empty PublicBaseUrl is made
  // from the listening address.
  HandlerSettings Handlers;
  std::filesystem::path SecretFile;  // its first line is Handlers.SecretKey
  MailSettings Mail;
  std::filesystem::path SmtpPasswordFile;  // its first line is Mail.SmtpPassword
  std::string ReceiptKey;                  // empty: coin-pack purchases are refused
  std::filesystem::path ReceiptKeyFile;    // its first line is ReceiptKey
  // Key of the local Facebook stand-in's access tokens; empty: Facebook
  // sign-ins and registrations are refused.
  std::string SocialTokenKey;
  std::filesystem::path SocialTokenKeyFile;  // its first line is SocialTokenKey
  Argon2Params Argon2;
  SignInLimits Limits;
  std::string MetricsListen = "127.0.0.1:9464";  // "off" disables
  std::string AccessLogPath = "-";               // "-" standard output, "off", or a file
};

// The store URL with any password replaced by "***", for messages.
std::string RedactDatabaseUrl(const std::string& url);

}  // namespace rask::server
