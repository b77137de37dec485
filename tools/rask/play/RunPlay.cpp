/*
 * Runs the demo from its options to an exit status. RunPlay fills a RunConfig step by step: it
 * picks the server (embedded or given by URL) and its keys, builds the plan the players follow,
 * opens the output files, and hands the whole config to RunPlayers, which gives back a summary and
 * metrics. Afterwards it stops the server, flushes the analytics file, and writes the JSON, the
 * HTML report and the table from that one outcome. Signals only raise a flag that the config's
 * ShouldStop reads, and set-up problems leave early through Fail with status 1.
 */
#include "tools/rask/play/RunPlay.h"

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>

#include "account/FacebookScript.h"
#include "platform/crypto/Crypto.h"
#include "platform/net/HttpClient.h"
#include "platform/sdk/LocalAnalyticsSdk.h"
#include "tools/rask/play/AppStores.h"
#include "tools/rask/play/EmbeddedServer.h"
#include "tools/rask/play/FacebookTokens.h"
#include "tools/rask/play/HtmlReport.h"
#include "tools/rask/play/PlayOptions.h"
#include "tools/rask/play/PlayRunner.h"
#include "tools/rask/play/Progress.h"
#include "tools/rask/play/Transcript.h"
#include "tools/rask/play/flows/FlowCatalog.h"

namespace rask::play {

namespace {

// Written by the signal handler and read through ShouldStop; volatile sig_atomic_t is a type the
// standard lets a handler write. Nothing clears it again.
volatile std::sig_atomic_t interrupted = 0;

void OnInterrupt(int) { interrupted = 1; }

// Ctrl-C ends the run through its normal end, so the embedded server stops
// and the temporary folder (database, players' settings) is removed.
void CatchInterrupts() {
  // With no flags set, the handler stays installed after the first signal, and a blocking call it
  // interrupts may return EINTR instead of restarting.
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

// Gives two hex digits for each random byte, so RandomText(3) makes 6 characters and
// RandomText(32) makes 64.
Result<std::string> RandomText(std::size_t bytes) {
  auto random = crypto::RandomBytes(bytes);
  if (!random) return random.Err();
  return crypto::ToHex(random.Value());
}

// Each player keeps a settings file open, and the client a connection or
// two: allow as many files as the system lets this user have.
void RaiseOpenFileLimit() {
  rlimit limit{};
  // Only the soft limit is raised, up to the hard one, which needs no privilege; if either call
  // fails the run goes on with the limit it has.
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
}

int Fail(const std::string& text) {
  std::fprintf(stderr, "rask play: %s\n", text.c_str());
  return 1;
}

}  // namespace

int RunPlay(const PlayOptions& options) {
  // Without this, a write to a connection the other end has closed could kill the process by
  // SIGPIPE; ignored, the write fails with EPIPE.
  std::signal(SIGPIPE, SIG_IGN);
  CatchInterrupts();
  RaiseOpenFileLimit();

  // Declared before embedded: locals are destroyed in reverse order, so the server object goes
  // before the folder it works in, on early returns too.
  auto folder = TempFolder::Create("rask-play-");
  if (!folder) return Fail(folder.ErrorText());

  RunConfig config;
  config.Players = options.Players;
  config.ShouldStop = [] { return interrupted != 0; };
  config.Seed = options.Seed;
  config.ContentFolder = options.ContentFolder.string();
  config.DataFolder = folder.Value().Path();

  std::unique_ptr<EmbeddedServer> embedded;
  // Copies, because an embedded server puts its own keys in their place below; the plan wrappers
  // must see those final values.
  std::string socialTokenKey = options.SocialTokenKey;
  std::string receiptKey = options.ReceiptKey;
  if (options.ServerUrl.empty()) {
    std::string secret = options.SecretKey;
    if (secret.empty()) {
      auto generated = RandomText(32);
      if (!generated) return Fail("cannot make a secret for the embedded server: " + generated.ErrorText());
      secret = std::move(generated).Value();
    }
    auto started = EmbeddedServer::Start(options.ContentFolder, secret, folder.Value().Path(), socialTokenKey,
                                         receiptKey);
    if (!started) return Fail(started.ErrorText());
    embedded = std::move(started).Value();
    socialTokenKey = embedded->SocialTokenKey();
    receiptKey = embedded->ReceiptKey();
    config.HostPath = embedded->HostPath();
    config.SecretKey = std::move(secret);
    config.EmbeddedServer = true;
  } else {
    config.HostPath = options.ServerUrl;
    config.SecretKey = options.SecretKey;
  }
  if (const char* social = std::getenv(FacebookScript::PasswordVariable);
      social != nullptr && *social != '\0') {
    config.SocialSignUpPassword = social;
  } else {
    auto generated = RandomText(12);
    if (!generated) return Fail("cannot make the social sign-up password: " + generated.ErrorText());
    config.SocialSignUpPassword = std::move(generated).Value();
  }

  net::CurlClientOptions clientOptions;
  // Enough connections that the players do not queue behind each other for long.
  clientOptions.MaxConnectionsPerHost = 128;
  config.Http = net::MakeCurlClient(clientOptions);

  auto runTag = RandomText(3);
  if (!runTag) return Fail(runTag.ErrorText());
  CatalogOptions catalog;
  catalog.RunTag = runTag.Value();
  catalog.Features = DetectGameFeatures(config.ContentFolder, catalog.Scenes);
  if (!options.MailboxFolder.empty()) {
    catalog.Mail = std::make_shared<Mailbox>(options.MailboxFolder);
    config.PlayersReadMail = true;
  }
  config.Plan = MakePlanner(std::move(catalog), options.Seed);
  // Each wrapper takes over the plan built so far and returns the new one, so the order nests
  // them; an empty key leaves its wrapper out.
  if (!socialTokenKey.empty()) config.Plan = WithFacebookTokens(std::move(config.Plan), socialTokenKey);
  if (!receiptKey.empty()) {
    config.Plan = WithAppStore(std::move(config.Plan), receiptKey, CoinPackProducts(config.ContentFolder));
  }
  config.StatusLinePaths = StatusLinePaths();
  config.PanelPaths = PanelPaths();

  // One service for every player, so the run can count their events; with
  // --analytics it writes them to the file, in full (no rotation).
  std::shared_ptr<sdk::LocalAnalyticsSdk> analyticsFile;
  if (!options.AnalyticsPath.empty()) {
    // Opening with trunc empties an old file and shows early whether the path can be written; it
    // is closed before the SDK is given the same path.
    std::ofstream truncate(options.AnalyticsPath, std::ios::out | std::ios::trunc);
    if (!truncate) return Fail("cannot write the analytics events to " + options.AnalyticsPath);
    truncate.close();
    sdk::LocalAnalyticsSdk::Settings settings;
    settings.File = options.AnalyticsPath;
    settings.MaxFileBytes = std::numeric_limits<std::uintmax_t>::max();
    // A second owner is kept here, since config is moved away before the events are flushed.
    analyticsFile = std::make_shared<sdk::LocalAnalyticsSdk>(std::move(settings));
    config.Analytics = analyticsFile;
  } else {
    config.Analytics = std::make_shared<sdk::MemoryAnalyticsSdk>();
  }

  // Opened now, so a path that cannot be written fails before the run.
  std::ofstream json;
  if (!options.JsonPath.empty()) {
    json.open(options.JsonPath, std::ios::out | std::ios::trunc);
    if (!json) return Fail("cannot write the summary " + options.JsonPath);
  }
  std::ofstream report;
  if (!options.ReportPath.empty()) {
    report.open(options.ReportPath, std::ios::out | std::ios::trunc);
    if (!report) return Fail("cannot write the report " + options.ReportPath);
  }
  TranscriptWriter transcript;
  if (!options.TranscriptPath.empty() || report.is_open()) {
    // The report shows the transcript too: kept in memory when no file is named.
    if (auto opened = transcript.Open(options.TranscriptPath); !opened) return Fail(opened.ErrorText());
    // config holds a plain pointer to this local, as it does for progress, so both must stay alive
    // until RunPlayers returns.
    config.Transcript = &transcript;
  }
  ProgressReporter progress(stderr, ::isatty(STDERR_FILENO) == 1);
  if (!options.Quiet) {
    config.Progress = &progress;
    std::fprintf(stderr, "rask play: %d players against %s%s\n", options.Players, config.HostPath.c_str(),
                 embedded ? " (embedded server, temporary database)" : "");
  }

  RunOutcome outcome = RunPlayers(std::move(config));
  if (embedded) embedded->Stop();
  if (analyticsFile) {
    // Comes before the JSON and the report, so a status 1 set here is the exitStatus that
    // SummaryJson puts in both.
    if (auto written = analyticsFile->Flush(); !written || analyticsFile->DroppedEvents() > 0) {
      std::fprintf(stderr, "rask play: %zu analytics events were not written: %s\n",
                   analyticsFile->DroppedEvents(), written ? "" : written.ErrorText().c_str());
      outcome.Summary.ExitStatus = 1;
    }
  }

  if (json.is_open()) {
    json << SummaryJson(outcome.Summary, outcome.Metrics).dump(2) << '\n';
    // Closing first pushes buffered text out, so the test below also catches a write that fails
    // late, such as on a full disk.
    json.close();
    if (!json) std::fprintf(stderr, "rask play: cannot write the summary %s\n", options.JsonPath.c_str());
  }
  if (report.is_open()) {
    report << HtmlReport(SummaryJson(outcome.Summary, outcome.Metrics), transcript.Entries());
    report.close();
    if (!report) std::fprintf(stderr, "rask play: cannot write the report %s\n", options.ReportPath.c_str());
  }
  if (!options.Quiet) std::fputs(SummaryTable(outcome.Summary, outcome.Metrics).c_str(), stdout);
  if (!outcome.Summary.Fatal.empty()) {
    std::fprintf(stderr, "rask play: %s\n", outcome.Summary.Fatal.c_str());
  } else if (outcome.Summary.ExitStatus != 0 && options.Quiet) {
    // A quiet run prints no table, so a failed one without a fatal error gets this one line.
    std::fprintf(stderr, "rask play: %d of %d players did not finish every flow\n",
                 outcome.Summary.Players - outcome.Summary.PlayersSucceeded, outcome.Summary.Players);
  }
  return outcome.Summary.ExitStatus;
}

}  // namespace rask::play
