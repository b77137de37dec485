/*
 * Turns the arguments and environment of `rask serve` into one ServeOptions or the first error
 * found. The loop takes the arguments from left to right, range-checks numbers through ParseNumber
 * and sets some file paths aside in local optionals. After the loop come the steps that need the
 * whole command line: splitting the listen address, choosing between file and environment for each
 * secret, and pairing the certificate with its key. Secret files are passed on as paths, not as
 * content.
 */
#include "server/app/ServeOptions.h"

#include <charconv>
#include <cstdlib>
#include <limits>

namespace rask::server {

namespace {

// from_chars accepts no leading space or plus sign and fails on a value too large for T, while the
// ptr test refuses trailing text. Both limits are inclusive: for 1 to 256, "256" passes, and "257"
// and "8x" fail. With an unsigned T, "-1" fails as well.
template <class T>
Result<T> ParseNumber(const std::string& option, const std::string& text, T min, T max) {
  T value{};
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || ptr != text.data() + text.size() || value < min || value > max) {
    return MakeError(ErrorCode::Invalid, option + " expects a whole number from " + std::to_string(min) +
                                             " to " + std::to_string(max) + ", not \"" + text + "\"");
  }
  return value;
}

// Treats a variable that is set but empty as unset, so callers need only one pointer test. The
// text belongs to the environment; callers copy it into a string straight away.
const char* Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

}  // namespace

// The raw string is printed exactly as it stands, spacing included. Its defaults are plain text,
// not taken from the code, so a changed default has to be changed here too.
std::string ServeUsage() {
  return R"(usage: rask serve [options]

Runs the game's web server: the account and data scripts under the host path
and GET /php/custom_UserLimit.php.

  --listen ADDR:PORT         where to listen (default 127.0.0.1:8080; [::1]:PORT for IPv6;
                             port 0 picks a free one)
  --db URL                   sqlite:PATH (default sqlite:rask.db) or postgresql://...
  --secret-file FILE         file whose first line is the shared secret key
                             (else the environment variable RASK_SECRET_KEY)
  --game-version TEXT        version clients must run, until `rask admin game-version`
                             stores another (default: content/GameData.json, else 1.0)
  --content DIR              game data folder (default content)
  --host-path PATH           folder of the scripts in URLs (default /php/)
  --threads N                server threads (default 8)
  --max-connections N        open connections at most (default 8192)
  --timeout SECONDS          idle connection time-out (default 30)
  --max-body BYTES           largest request body (default 65536)
  --tls-cert FILE --tls-key FILE
                             serve HTTPS with this PEM certificate and key
  --allow-plain-http         allow plain HTTP on a non-loopback address
  --metrics ADDR:PORT|off    Prometheus endpoint, loopback only (default 127.0.0.1:9464)
  --access-log FILE|-|off    one line per request (default -: standard output)
  --outbox DIR               folder for e-mail when no SMTP relay is set (default outbox)
  --smtp-url URL             smtp://host:587 (STARTTLS) or smtps://host:465
  --smtp-user USER           SMTP login; the password comes from --smtp-password-file
                             or RASK_SMTP_PASSWORD
  --mail-from ADDR           sender address (default no-reply@localhost)
  --public-url URL           base of links in e-mails (default from --listen)
  --email-verification client|always|never
                             who decides whether new accounts confirm their address
                             (default client: as the registering game asks)
  --allow-shared-email       let several accounts use one address when the game asks
  --starting-coins N         coins of a new account (default: content/GameData.json, else 0)
  --receipt-key-file FILE    key of the local app store's receipts (else RASK_RECEIPT_KEY);
                             without one, coin-pack purchases are refused
  --login-failures-per-account N   failed sign-ins per hour before refusing (default 100)
  --login-failures-per-address N   the same per caller address (default 1000)
  --argon2-memory KIB --argon2-iterations N
                             password hashing cost (default 19456 KiB, 2: OWASP)
  --help                     this text
)";
}

Result<ServeOptions> ParseServeOptions(const std::vector<std::string>& args) {
  ServeOptions options;
  // Set ahead of the loop so that --content can replace it. Nothing here checks that the folder
  // exists.
  options.ContentFolder = "content";
  std::string listen = "127.0.0.1:8080";
  // An optional tells an option that was not given from one with an empty path; the environment
  // fallbacks and the certificate check below depend on that difference.
  std::optional<std::filesystem::path> secretFile;
  std::optional<std::filesystem::path> receiptKeyFile;
  std::optional<std::filesystem::path> smtpPasswordFile;
  std::optional<std::filesystem::path> certFile;
  std::optional<std::filesystem::path> keyFile;

  // One turn uses up one argument, or two when the option takes a value. A repeated option
  // overwrites what the earlier one stored, so the last one wins.
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Help ends the parsing at once, ahead of the check for a secret key, so it works on a machine
    // with nothing configured. A mistake in an earlier argument is still reported first.
    if (arg == "--help" || arg == "-h") {
      options.Help = true;
      return options;
    }
    // Options without a value have to be handled before the code below takes the next argument as
    // one.
    if (arg == "--allow-plain-http") {
      options.Http.AllowPlainHttpOnAnyAddress = true;
      continue;
    }
    if (arg == "--allow-shared-email") {
      options.Handlers.AllowSharedEmail = true;
      continue;
    }
    // Matched before the value is read, so the refusal names the option without repeating the
    // secret.
    if (arg == "--secret" || arg == "--secret-key" || arg == "--receipt-key" || arg == "--smtp-password") {
      return MakeError(ErrorCode::Invalid,
                       arg +
                           " is not accepted: secrets on the command line are visible to every "
                           "user of the machine; use the matching -file option or the "
                           "environment");
    }
    // A search from position 0 backwards can match only at the very start, which makes this a
    // prefix test.
    if (arg.rfind("--", 0) != 0) {
      return MakeError(ErrorCode::Invalid, "unexpected argument \"" + arg + "\" (see rask serve --help)");
    }
    if (i + 1 >= args.size()) {
      return MakeError(ErrorCode::Invalid, arg + " needs a value (see rask serve --help)");
    }
    // The next argument is taken as it stands, which lets "--access-log -" pass a single dash.
    // Advancing i here makes the loop resume after the value.
    const std::string& value = args[++i];
    // Shared by the numeric branches, so that each can assign and test in one condition. The
    // starting 0 is never used as a setting, as a branch assigns before it reads.
    Result<std::uint32_t> number = 0u;
    if (arg == "--listen") {
      listen = value;
    } else if (arg == "--db") {
      options.DatabaseUrl = value;
    } else if (arg == "--secret-file") {
      secretFile = value;
    } else if (arg == "--game-version") {
      if (value.empty() || value.find_first_of("|\r\n") != std::string::npos) {
        return MakeError(ErrorCode::Invalid, "--game-version must be non-empty without \"|\" or line breaks");
      }
      options.GameVersion = value;
    } else if (arg == "--content") {
      options.ContentFolder = value;
    } else if (arg == "--host-path") {
      options.Handlers.HostPath = value;
    } else if (arg == "--threads") {
      // A failed parse returns its own error, which already names the option, the range and the
      // text given.
      if (!(number = ParseNumber<std::uint32_t>(arg, value, 1, 256))) return number.Err();
      options.Http.Threads = number.Value();
    } else if (arg == "--max-connections") {
      if (!(number = ParseNumber<std::uint32_t>(arg, value, 1, 1000000))) return number.Err();
      options.Http.ConnectionLimit = number.Value();
    } else if (arg == "--timeout") {
      if (!(number = ParseNumber<std::uint32_t>(arg, value, 1, 3600))) return number.Err();
      options.Http.ConnectionTimeoutSeconds = number.Value();
    } else if (arg == "--max-body") {
      // The upper limit is 16 * 1024 * 1024 = 16777216 bytes, or 16 MiB.
      if (!(number = ParseNumber<std::uint32_t>(arg, value, 256, 16u * 1024u * 1024u))) return number.Err();
      options.Http.MaxBodyBytes = number.Value();
    } else if (arg == "--tls-cert") {
      certFile = value;
    } else if (arg == "--tls-key") {
      keyFile = value;
    } else if (arg == "--metrics") {
      options.MetricsListen = value;
    } else if (arg == "--access-log") {
      options.AccessLogPath = value;
    } else if (arg == "--outbox") {
      options.Mail.OutboxFolder = value;
    } else if (arg == "--smtp-url") {
      options.Mail.SmtpUrl = value;
    } else if (arg == "--smtp-user") {
      options.Mail.SmtpUser = value;
    } else if (arg == "--smtp-password-file") {
      smtpPasswordFile = value;
    } else if (arg == "--mail-from") {
      options.Mail.From = value;
    } else if (arg == "--public-url") {
      options.Handlers.PublicBaseUrl = value;
    } else if (arg == "--email-verification") {
      using V = HandlerSettings::Verification;
      if (value == "client")
        options.Handlers.EmailVerification = V::AsClientAsks;
      else if (value == "always")
        options.Handlers.EmailVerification = V::Always;
      else if (value == "never")
        options.Handlers.EmailVerification = V::Never;
      else
        return MakeError(ErrorCode::Invalid, "--email-verification expects client, always or never");
    } else if (arg == "--starting-coins") {
      // Signed, unlike the other numbers, and so parsed into its own result. "-1" is read as a
      // number here but falls below the minimum of 0.
      auto coins = ParseNumber<std::int32_t>(arg, value, 0, std::numeric_limits<std::int32_t>::max());
      if (!coins) return coins.Err();
      options.StartingCoins = coins.Value();
    } else if (arg == "--receipt-key-file") {
      receiptKeyFile = value;
    } else if (arg == "--login-failures-per-account") {
      if (!(number = ParseNumber<std::uint32_t>(arg, value, 1, 1000000))) return number.Err();
      options.Limits.FailuresPerAccount = number.Value();
    } else if (arg == "--login-failures-per-address") {
      if (!(number = ParseNumber<std::uint32_t>(arg, value, 1, 100000000))) return number.Err();
      options.Limits.FailuresPerAddress = number.Value();
    } else if (arg == "--argon2-memory") {
      // The unit is KiB, so the upper limit of 4 * 1024 * 1024 stands for 4 GiB.
      if (!(number = ParseNumber<std::uint32_t>(arg, value, 8, 4u * 1024u * 1024u))) return number.Err();
      options.Argon2.MemoryKiB = number.Value();
    } else if (arg == "--argon2-iterations") {
      if (!(number = ParseNumber<std::uint32_t>(arg, value, 1, 100))) return number.Err();
      options.Argon2.Iterations = number.Value();
    } else {
      return MakeError(ErrorCode::Invalid, "unknown option " + arg + " (see rask serve --help)");
    }
  }

  // Done after the loop, so the default and a given address go through the same split.
  auto address = SplitListenAddress(listen);
  if (!address) {
    return MakeError(ErrorCode::Invalid, "--listen: " + address.ErrorText());
  }
  options.Http.BindAddress = address.Value().first;
  options.Http.Port = address.Value().second;

  // A file wins over RASK_SECRET_KEY. It is read here only to report a missing or empty file
  // early: the text is dropped and the path kept, so whoever uses the path reads the file again.
  if (secretFile) {
    auto secret = ReadSecretFile(*secretFile);
    if (!secret) return MakeError(ErrorCode::Invalid, "--secret-file: " + secret.ErrorText());
    options.SecretFile = *secretFile;
  } else if (const char* env = Env("RASK_SECRET_KEY")) {
    options.Handlers.SecretKey = env;
  } else {
    return MakeError(ErrorCode::Invalid, "no secret key: give --secret-file FILE or set RASK_SECRET_KEY");
  }
  // Optional, unlike the shared secret: with neither source, parsing still succeeds. The file is
  // not opened here, so a wrong path does not show until something reads it.
  if (receiptKeyFile) {
    options.ReceiptKeyFile = *receiptKeyFile;
  } else if (const char* env = Env("RASK_RECEIPT_KEY")) {
    options.ReceiptKey = env;
  }
  // File before environment once more, and again no error when both are absent.
  if (smtpPasswordFile) {
    options.SmtpPasswordFile = *smtpPasswordFile;
  } else if (const char* env = Env("RASK_SMTP_PASSWORD")) {
    options.Mail.SmtpPassword = env;
  }
  // The two differ exactly when one option came without the other. Testing after the loop lets
  // them appear in either order.
  if (certFile.has_value() != keyFile.has_value()) {
    return MakeError(ErrorCode::Invalid, "--tls-cert and --tls-key go together");
  }
  if (certFile) {
    options.TlsCertificateFile = *certFile;
    // Dereferencing keyFile is valid because the check above has ruled out a certificate without a
    // key.
    options.TlsKeyFile = *keyFile;
  }
  return options;
}

}  // namespace rask::server
