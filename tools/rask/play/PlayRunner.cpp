/*
 * Plays a whole run on one thread: it builds every player's session, ticks them in turn until all
 * are done or something fatal happens, and then fills in the summary. The sessions share one
 * measuring HTTP client, whose replies feed the metrics and the diagnosis. Before each tick the
 * pacer decides whether to wait, and the client is polled so that the players see fresh replies. A
 * fatal diagnosis or an interruption aborts all players, and the summary is still completed.
 */
#include "tools/rask/play/PlayRunner.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/crypto/Crypto.h"
#include "tools/rask/play/DemoDevices.h"
#include "tools/rask/play/Diagnosis.h"
#include "tools/rask/play/MeasuringHttpClient.h"
#include "tools/rask/play/Pacer.h"
#include "tools/rask/play/Progress.h"
#include "tools/rask/play/Transcript.h"

namespace rask::play {

namespace {

// Failed players listed by name in the summary; the counts cover the rest.
constexpr std::size_t FailedPlayersListed = 10;

double NowSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::string DeviceId(std::mt19937_64& random) {
  crypto::Bytes bytes(16);
  // Each byte uses one draw, so an identifier advances the generator by 16 steps.
  for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random() & 0xFFU);
  return crypto::ToHex(bytes);
}

ProgressState Progress(const std::vector<std::unique_ptr<PlayerSession>>& players, const PlayMetrics& metrics,
                       std::size_t flowsTotal) {
  ProgressState state;
  state.Players = static_cast<int>(players.size());
  for (const auto& player : players) {
    if (player->Finished()) ++state.PlayersDone;
  }
  // Failed and skipped flows count as done too, since they will not run any more; otherwise the
  // progress could not reach the total.
  state.FlowsDone = metrics.FlowsCompleted() + metrics.FlowsNotCompleted();
  state.FlowsTotal = flowsTotal;
  state.Requests = metrics.TotalRequests();
  state.Errors = metrics.ErrorCount(ErrorKind::Transport) + metrics.ErrorCount(ErrorKind::HttpStatus) +
                 metrics.ErrorCount(ErrorKind::UnexpectedReply);
  return state;
}

}  // namespace

std::int64_t PeakRssKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // Linux gives ru_maxrss in KiB, so no conversion is needed. The structure starts zeroed, so a
  // failed call yields 0.
  return static_cast<std::int64_t>(usage.ru_maxrss);
}

RunOutcome RunPlayers(RunConfig config) {
  RunOutcome outcome;
  PlayMetrics& metrics = outcome.Metrics;
  RunSummary& summary = outcome.Summary;
  summary.Players = config.Players;
  summary.Seed = config.Seed;
  summary.Server = config.HostPath;
  summary.EmbeddedServer = config.EmbeddedServer;
  const double startedAt = NowSeconds();

  // Declared before the client and the players, whose callbacks hold references to it, so it is
  // destroyed after them.
  Diagnosis diagnosis(config.HostPath, config.PlayersReadMail);
  auto http = std::make_shared<MeasuringHttpClient>(config.Http, metrics);
  http->SetObserver([&diagnosis](const net::HttpRequest& request, const std::string& script) {
    diagnosis.ObserveReply(request, script);
  });

  std::vector<std::unique_ptr<PlayerSession>> players;
  players.reserve(static_cast<std::size_t>(config.Players));
  std::size_t flowsTotal = 0;
  for (int index = 0; index < config.Players; ++index) {
    // A stream of its own for planning, apart from the one the session hands
    // its steps, so that adding a step does not change later plans.
    std::mt19937_64 planRandom(config.Seed ^
                               (std::uint64_t{0xA24BAED4963EE407} * static_cast<std::uint64_t>(index + 1)));
    // The plan, the device and its identifier draw from planRandom in this order. Changing the
    // order, or the number of draws in a plan, gives the same seed different devices.
    PlayerPlan plan = config.Plan(index, planRandom);
    SessionConfig session;
    session.Index = index;
    session.SettingsFile =
        (config.DataFolder / ("player-" + std::to_string(index + 1) + ".settings")).string();
    session.ContentFolder = config.ContentFolder;
    session.ProductName = config.ProductName;
    session.Http = http;
    session.HostPath = config.HostPath;
    session.SecretKey = config.SecretKey;
    session.SocialSignUpPassword = config.SocialSignUpPassword;
    session.Device = DemoDevice(planRandom);
    session.Device.UniqueIdentifier = DeviceId(planRandom);
    session.Device.Name = "player-" + std::to_string(index + 1);
    session.Analytics = config.Analytics;
    session.Setup = std::move(plan.Setup);
    session.LogCapacity = config.LogCapacity;
    session.FrameSeconds = config.FrameSeconds;
    session.Seed = config.Seed;
    session.Account = std::move(plan.Account);
    session.StatusLine = std::move(plan.StatusLine);
    // The flows must be counted before the next statement moves the script out of the plan.
    flowsTotal += plan.Script.FlowCount();
    auto player = std::make_unique<PlayerSession>(std::move(session), std::move(plan.Script), metrics);
    player->SetLogWatcher(
        [&diagnosis](PlayerSession&, const engine::LogLine& line) { diagnosis.ObserveLog(line); });
    if (index == 0 && config.Transcript != nullptr) {
      player->SetTranscript(config.Transcript,
                            std::make_unique<ScreenObserver>(config.StatusLinePaths, config.PanelPaths));
    }
    players.push_back(std::move(player));
  }

  // In real time the game may run at most 1 second ahead and sleeps when idle. Otherwise the lead
  // is unlimited and an idle loop ticks at once.
  Pacer pacer(config.FrameSeconds, config.RealTime ? 1.0 : Pacer::Unlimited, config.RealTime);
  std::size_t started = 0;
  bool replyArrived = false;
  while (true) {
    const double wait = pacer.WaitBeforeTick(NowSeconds(), http->InFlight() > 0, replyArrived);
    if (wait > 0.0) {
      std::this_thread::sleep_for(std::chrono::duration<double>(wait));
      http->Poll();
      // Remembered across several short waits until a tick uses it; the next call to the pacer can
      // then return 0 early.
      replyArrived = replyArrived || http->FinishedInLastPoll() > 0;
      // A fatal diagnosis falls through to the code below, where the player loops are skipped and
      // the run is stopped.
      if (!diagnosis.HasFatal()) continue;
    }
    replyArrived = false;
    // Polled here as well because a loop that is behind schedule skips the waiting branch, and
    // replies would otherwise go unseen.
    http->Poll();

    // Starting a game costs a little; spread the starts over the first ticks.
    for (int begun = 0; begun < config.StartsPerTick && started < players.size() && !diagnosis.HasFatal();
         ++begun) {
      // Players start in order, so the first started entries are exactly those the tick loop
      // visits. With 20 players and 5 starts per tick, the last ones begin in the fourth tick.
      PlayerSession& player = *players[started++];
      if (auto ok = player.Start(); !ok) player.Abort(ok.ErrorText());
    }
    // Stays false while players are still waiting to start, even if all those already started have
    // finished.
    bool allDone = started == players.size();
    for (std::size_t i = 0; i < started && !diagnosis.HasFatal(); ++i) {
      PlayerSession& player = *players[i];
      if (player.Finished()) continue;
      player.Tick();
      if (player.Finished()) {
        // The player is through: its game process quits, as a player's would.
        player.Quit();
      } else {
        allDone = false;
      }
    }
    ++summary.Ticks;
    pacer.Ticked(NowSeconds());
    if (config.AfterTick) config.AfterTick(players);

    // A fatal diagnosis takes precedence over an interruption, and ShouldStop is not asked once
    // there is one.
    if (!diagnosis.HasFatal() && config.ShouldStop && config.ShouldStop()) {
      summary.Fatal = "the run was interrupted";
    } else if (diagnosis.HasFatal()) {
      summary.Fatal = diagnosis.Fatal();
    }
    if (!summary.Fatal.empty()) {
      // Covers players that have not started or have already finished, too.
      for (auto& player : players) {
        player->Abort("the run stopped: " + summary.Fatal);
        player->Quit();
      }
      break;
    }
    if (config.Progress != nullptr)
      config.Progress->Update(Progress(players, metrics, flowsTotal), NowSeconds());
    // Tested after the fatal case, so a fatal diagnosis in the last tick still ends up in the
    // summary. It also matters because a fatal stop can cut the tick loop short with allDone still
    // true.
    if (allDone) break;
  }
  // Account for requests the quitting games dropped.
  http->Poll();
  if (config.Progress != nullptr)
    config.Progress->Finish(Progress(players, metrics, flowsTotal), NowSeconds());
  if (config.Transcript != nullptr) config.Transcript->Flush();

  for (const auto& player : players) {
    if (player->Succeeded()) {
      ++summary.PlayersSucceeded;
      continue;
    }
    // The loop goes on when the list is full, because later players may still have to be counted
    // as succeeded.
    if (summary.FailedPlayers.size() >= FailedPlayersListed) continue;
    PlayerReport report;
    report.Player = player->Index() + 1;
    report.Account = player->Account().UserName;
    // Only the first failed flow is reported. Without one, the flow, step and reason keep their
    // initial values.
    for (const auto& flow : player->Script().Outcomes()) {
      if (flow.State == FlowState::Failed) {
        report.FailedFlow = flow.Name;
        report.FailedStep = flow.FailedStep;
        report.Why = flow.Why;
        break;
      }
    }
    summary.FailedPlayers.push_back(std::move(report));
  }
  if (config.Analytics) summary.AnalyticsEvents = config.Analytics->EventCount();
  summary.WallSeconds = NowSeconds() - startedAt;
  summary.PeakRssKiB = PeakRssKiB();
  // Computed last, because it is derived from the summary and metrics filled in above.
  summary.ExitStatus = ExitStatusOf(summary, metrics);
  return outcome;
}

}  // namespace rask::play
