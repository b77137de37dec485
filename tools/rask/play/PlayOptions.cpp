/*
 * Declares the options of the play command and turns what was parsed into a complete set for the
 * run. The constructor binds each option to a member, so parsing the root app fills them in.
 * Options then works on a copy: it resolves the three keys from file or environment, checks the
 * options that depend on each other and finds the content folder. Run chains that step to the
 * actual run and reports a failure as a usage error.
 */
#include "tools/rask/play/PlayOptions.h"

#include <CLI/CLI.hpp>
#include <limits>
#include <system_error>

#include "server/app/SecretFile.h"
#include "tools/rask/cli/ContentFolder.h"
#include "tools/rask/cli/SharedOptions.h"
#include "tools/rask/play/RunPlay.h"

namespace rask::play {

namespace {

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

CLI::Validator ServerUrl() {
  return CLI::Validator(
      [](std::string& url) -> std::string {
        const bool http = StartsWith(url, "http://");
        const bool https = StartsWith(url, "https://");
        const std::size_t schemeLength = http ? 7 : https ? 8 : 0;
        if (schemeLength == 0 || url.size() == schemeLength || url[schemeLength] == '/') {
          return "expects the host path of the game's scripts, such as http://127.0.0.1:8080/php/, not \"" +
                 url + "\"";
        }
        for (const char c : url) {
          // Without the cast, bytes from 0x80 up would be negative where char is signed and would
          // be refused as control characters.
          if (static_cast<unsigned char>(c) <= ' ' || c == '\x7f') {
            return "must not contain spaces or control characters";
          }
        }
        // For a CLI11 validator an empty string means the value is accepted; any other text is the
        // error shown.
        return {};
      },
      "");
}

CLI::Validator FileName() {
  // An empty name is refused because an empty path in the options cannot be told from an option
  // that was not given.
  return CLI::Validator([](std::string& name) { return name.empty() ? "needs a file name" : std::string(); },
                        "");
}

}  // namespace

PlayCommandLine::PlayCommandLine(CLI::App& root) {
  command = cli::AddCommand(root, "play", "run the demo: headless game clients against a server");
  CLI::App& c = *command;
  // An option that is absent leaves its member untouched, so the defaults are the initializers in
  // PlayOptions. The numbers in the help texts here (20 players, seed 1) are written by hand and
  // must be kept in step with them.
  c.add_option("--players", values.Players, "how many players (default 20)")
      ->type_name("N")
      ->check(cli::WholeNumber(1, MaxPlayers));
  c.add_option("--server", values.ServerUrl,
               "host path of a server that speaks the game's protocol, e.g. http://127.0.0.1:8080/php/ "
               "(default: start an embedded server with a temporary SQLite database on 127.0.0.1)")
      ->type_name("URL")
      ->check(ServerUrl());
  cli::AddSecretFileOption(c, values.SecretFile,
                           "file whose first line is the server's shared secret (else RASK_SECRET_KEY; "
                           "needed with --server, generated for the embedded server when absent)");
  // There is no check here: whether the folder is acceptable also depends on --server, which may
  // come later on the command line, so Options tests both after parsing.
  c.add_option("--mailbox", values.MailboxFolder,
               "the server's outbox folder (rask serve --outbox DIR): when the server asks new accounts to "
               "confirm their e-mail address, each player opens the link mailed to them")
      ->type_name("DIR");
  cli::AddSocialTokenKeyFileOption(
      c, values.SocialTokenKeyFile,
      "file whose first line is the key of the Facebook tokens the server checks "
      "(else RASK_SOCIAL_TOKEN_KEY; for --server, whose Facebook players need it)");
  c.add_option("--receipt-key-file", values.ReceiptKeyFile,
               "file whose first line is the key of the local app store's receipts the server credits "
               "(else RASK_RECEIPT_KEY; for --server, whose coin-pack players need it)")
      ->type_name("FILE")
      ->check(cli::ExistingFile());
  cli::AddContentDirOption(c, contentDir);
  c.add_option("--seed", values.Seed, "makes the players' choices reproducible (default 1)")
      ->type_name("S")
      ->check(cli::WholeNumber(0, std::numeric_limits<std::uint64_t>::max()));
  c.add_option("--transcript", values.TranscriptPath,
               "what player 1 saw: status lines, panels and labels, in order")
      ->type_name("FILE")
      ->check(FileName());
  c.add_option("--json", values.JsonPath, "the summary, machine-readable")
      ->type_name("FILE")
      ->check(FileName());
  c.add_option("--report", values.ReportPath,
               "the run as one self-contained HTML page: flows, requests and latency per script, errors, "
               "the transcript")
      ->type_name("FILE.html")
      ->check(FileName());
  c.add_option("--analytics", values.AnalyticsPath, "every player's analytics events, one JSON line each")
      ->type_name("FILE")
      ->check(FileName());
  c.add_flag("-q,--quiet", values.Quiet, "no progress and no table, only errors");
  // Each of these spellings is paired with the file option and the environment variable from which
  // Options takes the same value. A new key needs its entry here as well as its lookup there.
  cli::RefuseSecretOption(c, "--secret", "--secret-file FILE or RASK_SECRET_KEY");
  cli::RefuseSecretOption(c, "--secret-key", "--secret-file FILE or RASK_SECRET_KEY");
  cli::RefuseSecretOption(c, "--social-token-key", "--social-token-key-file FILE or RASK_SOCIAL_TOKEN_KEY");
  cli::RefuseSecretOption(c, "--receipt-key", "--receipt-key-file FILE or RASK_RECEIPT_KEY");
  c.footer(
      "Runs headless game clients side by side, each its own game process with its own stored settings,\n"
      "through the real scenes and buttons, over HTTP against a game server. Ends with a summary; the exit\n"
      "status is 0 only when every player finished every flow with no unexpected reply.\n\n"
      "Environment: RASK_SECRET_KEY (the shared secret), RASK_SOCIAL_SIGNUP_PASSWORD (the password of\n"
      "the Facebook players' game accounts; else one made for the run), RASK_SOCIAL_TOKEN_KEY (the key of\n"
      "their Facebook tokens), RASK_RECEIPT_KEY (the key of the local app store's receipts),\n"
      "RASK_CONTENT_DIR (the game data).");
}

bool PlayCommandLine::Chosen() const { return command->parsed(); }

Result<PlayOptions> PlayCommandLine::Options(const cli::EnvironmentReader& environment) const {
  // A copy keeps the parsed values unchanged, so this const method can be called again and starts
  // from the same state.
  PlayOptions options = values;
  // A file that is named takes precedence over the environment. If it cannot be read the call
  // fails and does not fall back to the variable, so a mistyped path cannot lead to a run with a
  // different secret. The two keys below follow the same rule.
  if (!options.SecretFile.empty()) {
    auto secret = server::ReadSecretFile(options.SecretFile);
    if (!secret) return MakeError(ErrorCode::Invalid, "--secret-file: " + secret.ErrorText());
    options.SecretKey = std::move(secret).Value();
  } else {
    options.SecretKey = cli::Variable(environment, "RASK_SECRET_KEY");
  }
  if (!options.SocialTokenKeyFile.empty()) {
    auto key = server::ReadSecretFile(options.SocialTokenKeyFile);
    if (!key) return MakeError(ErrorCode::Invalid, "--social-token-key-file: " + key.ErrorText());
    options.SocialTokenKey = std::move(key).Value();
  } else {
    // An empty result is accepted for this key and for the receipt key; only the shared secret is
    // required, and only with --server.
    options.SocialTokenKey = cli::Variable(environment, "RASK_SOCIAL_TOKEN_KEY");
  }
  if (!options.ReceiptKeyFile.empty()) {
    auto key = server::ReadSecretFile(options.ReceiptKeyFile);
    if (!key) return MakeError(ErrorCode::Invalid, "--receipt-key-file: " + key.ErrorText());
    options.ReceiptKey = std::move(key).Value();
  } else {
    options.ReceiptKey = cli::Variable(environment, "RASK_RECEIPT_KEY");
  }
  // Tested after both sources have been tried, so a secret from either one is enough. Without
  // --server an empty secret passes.
  if (!options.ServerUrl.empty() && options.SecretKey.empty()) {
    return MakeError(
        ErrorCode::Invalid,
        "--server needs the server's shared secret: give --secret-file FILE or set RASK_SECRET_KEY");
  }
  if (!options.MailboxFolder.empty()) {
    if (options.ServerUrl.empty()) {
      return MakeError(
          ErrorCode::Invalid,
          "--mailbox is for a run against --server: the embedded server does not ask new accounts "
          "to confirm their e-mail address");
    }
    // With an error code the test does not throw. A path that is missing or cannot be examined
    // gives false and gets the same message as a plain file.
    std::error_code error;
    if (!std::filesystem::is_directory(options.MailboxFolder, error)) {
      return MakeError(ErrorCode::Invalid, "--mailbox: " + options.MailboxFolder.string() +
                                               " is not a folder (give the server's --outbox folder)");
    }
  }
  // The folder search comes last, so mistakes in the other options are reported before a missing
  // content folder.
  auto content = cli::FindContentFolder(cli::ThisProgramsSearch(contentDir, environment));
  // The error is passed on unchanged, without an option name in front, since the folder need not
  // have come from an option.
  if (!content) return content.Err();
  options.ContentFolder = std::move(content).Value();
  return options;
}

int PlayCommandLine::Run(const cli::EnvironmentReader& environment) const {
  auto options = Options(environment);
  // Nothing of the run has started at this point, so bad options leave no partial output behind.
  if (!options) return cli::Leave(cli::UsageError(*command, options.ErrorText()));
  return RunPlay(options.Value());
}

}  // namespace rask::play
