/*
 * Turns the command line of the serve command into a running server. The constructor binds each
 * option to a field of the object, and CLI11 fills those fields while the root command parses.
 * Config and Console then copy the parsed fields and complete the copies with what parsing alone
 * cannot settle: the split address, secrets from the environment, converted units and folders
 * found on disk. Run calls both and hands the results to RunServe. Chosen, Config, Console and Run
 * therefore make sense only after parsing.
 */
#include "tools/rask/serve/ServeCommandLine.h"

#include <CLI/CLI.hpp>
#include <chrono>
#include <limits>
#include <map>
#include <string>

#include "server/app/ListenAddress.h"
#include "tools/rask/cli/ContentFolder.h"
#include "tools/rask/cli/SharedOptions.h"
#include "tools/rask/serve/RunServe.h"

namespace rask::serve {

namespace {

// Follows CLI11's convention for validators: an empty string accepts the value, any other string
// is the error shown to the user. With offAllowed the word "off" passes without being split as an
// address. The flag is captured by value because the validator outlives this call.
CLI::Validator ListenAddress(bool offAllowed) {
  return CLI::Validator(
      [offAllowed](std::string& text) -> std::string {
        if (offAllowed && text == "off") return {};
        auto split = server::SplitListenAddress(text);
        return split ? std::string() : split.ErrorText();
      },
      "");
}

}  // namespace

ServeCommandLine::ServeCommandLine(CLI::App& root) {
  command = cli::AddCommand(root, "serve", "run the game's web server");
  CLI::App& c = *command;
  // A reference to the member, not a copy: the options keep pointing at these fields after the
  // constructor ends. The two defaults below are set before parsing, so that a given option
  // overrides them.
  server::ServerConfig& o = config;
  // A server of its own on its machine puts its request threads below the
  // password-hashing workers, so that refusing a flood of sign-ins does not
  // take the workers' cores (bench/server/run_load.sh measures it). Servers
  // embedded in another program keep the program's priorities.
  o.Http.Niceness = 10;
  // Its cores are its own too, so its request threads and write lanes take
  // turns as batch work: a save's hand-over and its reply wake a thread per
  // step, and preempting at each of those took a share of the cores that
  // batch work gives back to the saves (docs/scaling.md).
  o.Http.BatchScheduling = true;
  cli::AddConfigFileOption(c, configFile);
  // The address stays text here and is only checked. Config splits it again into the bind address
  // and the port. "off" is not accepted, since the server has to listen somewhere.
  c.add_option("--listen", listen,
               "where to listen (default 127.0.0.1:8080; [::1]:PORT for IPv6; port 0 picks a free one)")
      ->type_name("ADDR:PORT")
      ->check(ListenAddress(false));
  cli::AddDatabaseOption(c, o.DatabaseUrl);
  cli::AddSecretFileOption(c, o.SecretFile,
                           "file whose first line is the shared secret key (else RASK_SECRET_KEY)");
  c.add_option("--game-version", o.GameVersion,
               "version clients must run, until `rask admin game-version` stores another (default: the "
               "content's GameData.json, else 1.0)")
      ->type_name("TEXT")
      ->check(cli::OneLineText());
  cli::AddContentDirOption(c, contentDir);
  c.add_option("--host-path", o.Handlers.HostPath, "folder of the scripts in URLs (default /php/)")
      ->type_name("PATH");
  c.add_option("--threads", o.Http.Threads,
               "server threads (default 0: two per core the server may use on SQLite, four (at least 8) "
               "on PostgreSQL)")
      ->type_name("N")
      ->check(cli::WholeNumber(0, 256));
  c.add_option("--http-nice", o.Http.Niceness,
               "how many nice steps the server threads run below the password-hashing workers, so that "
               "refusing a flood of sign-ins leaves the workers their cores (default 10; 0: equal)")
      ->type_name("N")
      ->check(cli::WholeNumber(0, 19));
  // The field is a bool, so the transformer turns the word into its value before it is stored:
  // batch becomes true, normal becomes false. Without the option the true set above stays.
  c.add_option("--scheduling", o.Http.BatchScheduling,
               "how the server threads are scheduled: batch (a woken thread waits for the running one's "
               "turn) or normal (it may preempt it) (default batch)")
      ->type_name("batch|normal")
      ->transform(CLI::CheckedTransformer(std::map<std::string, bool>{{"batch", true}, {"normal", false}}));
  c.add_option("--max-connections", o.Http.ConnectionLimit, "open connections at most (default 8192)")
      ->type_name("N")
      ->check(cli::WholeNumber(1, 1000000));
  c.add_option("--connections-per-address", o.Http.ConnectionsPerAddress,
               "open connections of one client address at most (default 256)")
      ->type_name("N")
      ->check(cli::WholeNumber(1, 1000000));
  c.add_option("--head-deadline", o.Http.HeadDeadlineSeconds,
               "time a new connection has for its whole request head (default 10)")
      ->type_name("SECONDS")
      ->check(cli::WholeNumber(1, 3600));
  c.add_option("--body-deadline", o.Http.BodyDeadlineSeconds,
               "time a request has for its whole body (default 30)")
      ->type_name("SECONDS")
      ->check(cli::WholeNumber(1, 3600));
  c.add_option("--drain-time", o.DrainSeconds,
               "on SIGTERM, how long the requests in flight have to be answered (default 10)")
      ->type_name("SECONDS")
      ->check(cli::WholeNumber(0, 3600));
  c.add_option("--hash-workers", o.HashWorkers,
               "threads that hash passwords (default 0: one per core the server may use)")
      ->type_name("N")
      ->check(cli::WholeNumber(0, 1024));
  c.add_option(
       "--hash-max-wait", o.HashMaxWaitMs,
       "a sign-in expected to wait longer for hashing is answered 503 with Retry-After (default 1000)")
      ->type_name("MS")
      ->check(cli::WholeNumber(0, 600000));
  c.add_option(
       "--write-lanes", o.WriteLanes,
       "threads that save the game's data in batches, one commit each (default 0: the store's choice, "
       "16 on PostgreSQL; always 1 on SQLite)")
      ->type_name("N")
      ->check(cli::WholeNumber(0, 64));
  c.add_option("--timeout", o.Http.ConnectionTimeoutSeconds, "idle connection time-out (default 30)")
      ->type_name("SECONDS")
      ->check(cli::WholeNumber(1, 3600));
  // The upper limit is 16 MiB, 16777216 bytes.
  c.add_option("--max-body", o.Http.MaxBodyBytes, "largest request body (default 65536)")
      ->type_name("BYTES")
      ->check(cli::WholeNumber(256, 16ULL * 1024 * 1024));
  auto* cert = c.add_option("--tls-cert", o.TlsCertificateFile, "serve HTTPS with this PEM certificate")
                   ->type_name("FILE")
                   ->check(cli::ExistingFile());
  auto* key = c.add_option("--tls-key", o.TlsKeyFile, "the certificate's PEM key")
                  ->type_name("FILE")
                  ->check(cli::ExistingFile());
  // Each option requires the other, so a certificate without its key, or a key without its
  // certificate, already fails while parsing.
  cert->needs(key);
  key->needs(cert);
  c.add_flag("--allow-plain-http", o.Http.AllowPlainHttpOnAnyAddress,
             "allow plain HTTP on a non-loopback address");
  c.add_option("--metrics", o.MetricsListen, "Prometheus endpoint, loopback only (default 127.0.0.1:9464)")
      ->type_name("ADDR:PORT|off")
      ->check(ListenAddress(true));
  // No file check here: the value may be "-" or "off", and a log file need not exist yet.
  c.add_option("--access-log", o.AccessLogPath, "one line per request (default -: standard output)")
      ->type_name("FILE|-|off");
  c.add_option("--outbox", o.Mail.OutboxFolder,
               "folder for e-mail when no SMTP relay is set (default outbox)")
      ->type_name("DIR");
  c.add_option("--smtp-url", o.Mail.SmtpUrl, "smtp://host:587 (STARTTLS) or smtps://host:465")
      ->type_name("URL");
  c.add_option("--smtp-user", o.Mail.SmtpUser, "SMTP login")->type_name("USER");
  c.add_option("--smtp-password-file", o.SmtpPasswordFile,
               "file whose first line is the SMTP password (else RASK_SMTP_PASSWORD)")
      ->type_name("FILE")
      ->check(cli::ExistingFile());
  c.add_option("--mail-from", o.Mail.From, "sender address (default no-reply@localhost)")->type_name("ADDR");
  c.add_option("--public-url", o.Handlers.PublicBaseUrl, "base of links in e-mails (default from --listen)")
      ->type_name("URL");
  // Kept as text, since the setting itself is an enum. Config maps the three words, and the check
  // lets no other word reach it.
  c.add_option("--email-verification", emailVerification,
               "who decides whether new accounts confirm their address (default client: as the registering "
               "game asks)")
      ->type_name("client|always|never")
      ->check(cli::OneOf({"client", "always", "never"}));
  c.add_flag("--allow-shared-email", o.Handlers.AllowSharedEmail,
             "let several accounts use one address when the game asks");
  // The limit is the largest 32-bit signed number, 2147483647.
  c.add_option("--starting-coins", o.StartingCoins,
               "coins of a new account (default: the content's GameData.json, else 0)")
      ->type_name("N")
      ->check(cli::WholeNumber(0, std::numeric_limits<std::int32_t>::max()));
  c.add_option("--receipt-key-file", o.ReceiptKeyFile,
               "key of the local app store's receipts (else RASK_RECEIPT_KEY); without one, coin-pack "
               "purchases are refused")
      ->type_name("FILE")
      ->check(cli::ExistingFile());
  cli::AddSocialTokenKeyFileOption(c, o.SocialTokenKeyFile,
                                   "key of the local Facebook stand-in's access tokens (else "
                                   "RASK_SOCIAL_TOKEN_KEY); without one, Facebook sign-ins are refused");
  c.add_option(
       "--login-failures-per-account", o.Limits.FailuresPerAccount,
       "failed sign-ins per hour at one account from one address, and from all new addresses (default 100)")
      ->type_name("N")
      ->check(cli::WholeNumber(1, 1000000));
  c.add_option("--login-failures-per-address", o.Limits.FailuresPerAddress,
               "failed sign-ins per hour from one address at accounts it never signed in to (default 1000)")
      ->type_name("N")
      ->check(cli::WholeNumber(1, 100000000));
  c.add_option("--registrations-per-address", o.Handlers.RegistrationsPerAddressPerHour,
               "new accounts per caller address an hour (default 60)")
      ->type_name("N")
      ->check(cli::WholeNumber(1, 100000000));
  c.add_option("--mails-per-recipient", o.Handlers.MailsPerRecipientPerHour,
               "verification and reset-key mails to one address an hour (default 5)")
      ->type_name("N")
      ->check(cli::WholeNumber(1, 1000000));
  // The limit is 2 to the power of 40, 1099511627776. It needs the LL suffix, because shifting a
  // 32-bit int that far is undefined.
  c.add_option("--coin-rise-per-request", o.Handlers.MaxCoinRisePerRequest,
               "most coins a client's own total or change may add at once (default 10000)")
      ->type_name("N")
      ->check(cli::WholeNumber(0, 1LL << 40));
  c.add_option("--coin-rise-per-hour", o.Handlers.MaxCoinRisePerHour,
               "most coins clients' totals and changes may add to one account an hour (default 50000)")
      ->type_name("N")
      ->check(cli::WholeNumber(0, 1LL << 40));
  // Bound to a plain integer of the object, because the setting is a chrono duration. Config
  // converts it.
  c.add_option("--ranking-cache-ms", rankingCacheMs,
               "how long one ranking answer serves equal requests (default 1000; 0 off)")
      ->type_name("MS")
      ->check(cli::WholeNumber(0, 60000));
  // Counted in KiB, so the upper limit of 4 * 1024 * 1024 means 4 GiB. The lower limit of 8 is the
  // least Argon2 accepts for a single lane.
  c.add_option("--argon2-memory", o.Argon2.MemoryKiB, "password hashing memory (default 19456: OWASP)")
      ->type_name("KIB")
      ->check(cli::WholeNumber(8, 4ULL * 1024 * 1024));
  c.add_option("--argon2-iterations", o.Argon2.Iterations, "password hashing passes (default 2: OWASP)")
      ->type_name("N")
      ->check(cli::WholeNumber(1, 100));
  c.add_option("--console", console.Listen,
               "the operator console's address, loopback only (default off; e.g. 127.0.0.1:8081)")
      ->type_name("ADDR:PORT|off")
      ->check(ListenAddress(true));
  c.add_option("--console-audit-log", console.AuditLogPath,
               "where the console writes who changed what (default console-audit.log; - standard error)")
      ->type_name("FILE|-");
  c.add_option("--console-files", consoleFiles,
               "the console's style sheet and script (default share/rask/console beside the program)")
      ->type_name("DIR");
  // The help text takes the default path from the settings object, so the two cannot drift apart.
  c.add_option("--console-chart-js", console.ChartLibrary,
               "the chart library (default " + console.ChartLibrary.string() + ", package libjs-chart.js)")
      ->type_name("FILE");
  // Given in minutes, at most 1440 or one day. Console converts it to the seconds that the
  // settings hold.
  c.add_option("--console-session-minutes", consoleSessionMinutes,
               "a console session ends after this long unused (default 30)")
      ->type_name("N")
      ->check(cli::WholeNumber(1, 24 * 60));
  c.add_option("--console-lockout", console.LockoutFailures,
               "failed console sign-ins of one operator in 15 minutes that lock it (default 5)")
      ->type_name("N")
      ->check(cli::WholeNumber(1, 1000));
  // The option names a user might guess for passing a secret directly. Each is registered with the
  // text that names the file option and the variable to use instead. Arguments can show up in
  // process listings and shell histories. A new secret option needs its line here too.
  cli::RefuseSecretOption(c, "--secret", "--secret-file FILE or RASK_SECRET_KEY");
  cli::RefuseSecretOption(c, "--secret-key", "--secret-file FILE or RASK_SECRET_KEY");
  cli::RefuseSecretOption(c, "--receipt-key", "--receipt-key-file FILE or RASK_RECEIPT_KEY");
  cli::RefuseSecretOption(c, "--social-token-key", "--social-token-key-file FILE or RASK_SOCIAL_TOKEN_KEY");
  cli::RefuseSecretOption(c, "--smtp-password", "--smtp-password-file FILE or RASK_SMTP_PASSWORD");
  c.footer(
      "Serves the account and data scripts under the host path, and GET /php/custom_UserLimit.php;\n"
      "with --console, the operator console (operators: `rask admin operator add NAME`).\n\n"
      "Environment: RASK_SECRET_KEY, RASK_RECEIPT_KEY, RASK_SOCIAL_TOKEN_KEY and RASK_SMTP_PASSWORD when\n"
      "no file is named; RASK_DB_URL (the store); RASK_CONTENT_DIR (the game data).");
}

bool ServeCommandLine::Chosen() const { return command->parsed(); }

// Works on a copy, so the parsed fields stay as they were and a second call starts from the same
// values. The first failure ends it and is returned as the error.
Result<server::ServerConfig> ServeCommandLine::Config(const cli::EnvironmentReader& environment) const {
  server::ServerConfig result = config;
  auto address = server::SplitListenAddress(listen);
  if (!address) return MakeError(ErrorCode::Invalid, "--listen: " + address.ErrorText());
  result.Http.BindAddress = address.Value().first;
  result.Http.Port = address.Value().second;

  // A named file takes precedence and the variable is then not looked at. This function does not
  // read the file, it only passes its path on. With no file, an empty key is an error, because
  // this is the one secret the server cannot do without.
  if (result.SecretFile.empty()) {
    result.Handlers.SecretKey = cli::Variable(environment, "RASK_SECRET_KEY");
    if (result.Handlers.SecretKey.empty()) {
      return MakeError(ErrorCode::Invalid, "no secret key: give --secret-file FILE or set RASK_SECRET_KEY");
    }
  }
  // Unlike the shared secret, an empty receipt key, social token key or SMTP password is no error
  // here. The features that depend on the two keys are refused instead, as the options' help says.
  if (result.ReceiptKeyFile.empty()) result.ReceiptKey = cli::Variable(environment, "RASK_RECEIPT_KEY");
  if (result.SocialTokenKeyFile.empty()) {
    result.SocialTokenKey = cli::Variable(environment, "RASK_SOCIAL_TOKEN_KEY");
  }
  if (result.SmtpPasswordFile.empty())
    result.Mail.SmtpPassword = cli::Variable(environment, "RASK_SMTP_PASSWORD");

  result.Handlers.RankingLifetime = std::chrono::milliseconds(rankingCacheMs);
  using Verification = server::HandlerSettings::Verification;
  // Everything but "always" and "never" falls through to AsClientAsks. That can only be "client",
  // the default, as the option's check refuses other words. A fourth word would need a branch here
  // as well as in the check.
  result.Handlers.EmailVerification = emailVerification == "always"  ? Verification::Always
                                      : emailVerification == "never" ? Verification::Never
                                                                     : Verification::AsClientAsks;
  auto content = cli::FindContentFolder(cli::ThisProgramsSearch(contentDir, environment));
  if (!content) return content.Err();
  result.ContentFolder = std::move(content).Value();
  return result;
}

// Both settings are completed before RunServe is called, so a mistake in a console option is
// reported before the server opens any port. Either failure is printed as a usage error of this
// command, and its status is returned. The results are moved out, as they are not needed
// afterwards.
int ServeCommandLine::Run(const cli::EnvironmentReader& environment) const {
  auto serverConfig = Config(environment);
  if (!serverConfig) return cli::Leave(cli::UsageError(*command, serverConfig.ErrorText()));
  auto consoleSettings = Console();
  if (!consoleSettings) return cli::Leave(cli::UsageError(*command, consoleSettings.ErrorText()));
  return RunServe(std::move(serverConfig).Value(), std::move(consoleSettings).Value());
}

// Completes a copy of the console's settings: 30 minutes become 1800 seconds, and the password
// hashing costs are those given for the game server, so one pair of options governs both.
Result<server::console::ConsoleSettings> ServeCommandLine::Console() const {
  server::console::ConsoleSettings result = console;
  result.SessionIdleSeconds = consoleSessionMinutes * 60;
  result.Argon2 = config.Argon2;
  // Returns before the folder search, so a server without a console starts even where the
  // console's files are not installed.
  if (result.Listen == "off") return result;
  auto files = cli::FindConsoleFolder(consoleFiles);
  if (!files) return files.Err();
  result.FilesFolder = std::move(files).Value();
  return result;
}

}  // namespace rask::serve
