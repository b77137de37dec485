// How many players one OS process drives through the whole flow against the
// embedded server, and what an idle player's game costs in memory.
//
//   taskset -c 0,1 build/bench/play/bench_play
//
// WholeFlow/N: N players through every flow of their path, as fast as the
// machine allows; counters: players per second, peak resident memory per
// player, flows not completed and errors (both should be 0).
// IdlePlayerMemory/N: N games started and resting on the sign-in panel; the
// growth of resident memory divided by N.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>

#include "platform/crypto/Crypto.h"
#include "tools/rask/cli/ContentFolder.h"
#include "tools/rask/play/EmbeddedServer.h"
#include "tools/rask/play/PlayRunner.h"
#include "tools/rask/play/Steps.h"
#include "tools/rask/play/flows/FlowCatalog.h"
#include "tools/rask/play/flows/Flows.h"
#include "tools/rask/play/flows/LoginSteps.h"

namespace rask::play {
namespace {

// Resident memory of this process. The second number in statm counts pages, so with pages of 4,096
// bytes 1,000 pages are 4,000 KiB. If the file cannot be read, the result is 0.
std::int64_t ResidentKiB() {
  std::ifstream statm("/proc/self/statm");
  std::int64_t size = 0;
  std::int64_t resident = 0;
  statm >> size >> resident;
  return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// Members are destroyed in reverse order, so the server goes before the folder it was started
// with. Keep the folder declared first.
struct Harness {
  TempFolder folder;
  std::unique_ptr<EmbeddedServer> server;
  std::string secret;
};

// Returns null after it has marked the benchmark as skipped, so a caller only has to return. The
// harness must outlive the run, since the players use its server and folder.
std::unique_ptr<Harness> StartHarness(benchmark::State& state) {
  auto content = cli::FindContentFolder();
  auto folder = TempFolder::Create("rask-play-bench-");
  if (!content || !folder) {
    state.SkipWithError("no content folder or temporary folder");
    return nullptr;
  }
  auto random = crypto::RandomBytes(16);
  // The secret is 16 random bytes written as 32 hex digits, new for each harness. The server stays
  // null at first because starting it needs the secret and folder path that the harness already
  // holds.
  auto harness =
      std::make_unique<Harness>(Harness{std::move(folder).Value(), nullptr, crypto::ToHex(random.Value())});
  auto server = EmbeddedServer::Start(content.Value(), harness->secret, harness->folder.Path());
  if (!server) {
    state.SkipWithError(server.ErrorText().c_str());
    return nullptr;
  }
  harness->server = std::move(server).Value();
  return harness;
}

// Call it only with a harness from StartHarness: it reads the server's address, and it takes the
// content folder without a check because StartHarness has already found one.
RunConfig BaseConfig(const Harness& harness, int players) {
  RunConfig config;
  config.Players = players;
  // A fixed seed, which WholeFlow also hands to its planner, so that repeated runs draw from the
  // same random sequence.
  config.Seed = 7;
  config.HostPath = harness.server->HostPath();
  config.SecretKey = harness.secret;
  config.SocialSignUpPassword = "bench-social-password";
  config.EmbeddedServer = true;
  config.ContentFolder = cli::FindContentFolder().Value().string();
  config.DataFolder = harness.folder.Path();
  net::CurlClientOptions client;
  client.MaxConnectionsPerHost = 128;
  config.Http = net::MakeCurlClient(client);
  config.RealTime = false;
  return config;
}

void WholeFlow(benchmark::State& state) {
  const int players = static_cast<int>(state.range(0));
  double seconds = 0.0;
  std::size_t notCompleted = 0;
  std::size_t errors = 0;
  std::int64_t peakGrowthKiB = 0;
  for (auto _ : state) {
    auto harness = StartHarness(state);
    if (!harness) return;
    RunConfig config = BaseConfig(*harness, players);
    CatalogOptions catalog;
    catalog.RunTag = "bench";
    // Must run before the next statement, which moves the catalog, and its Scenes with it, into
    // the planner.
    catalog.Features = DetectGameFeatures(config.ContentFolder, catalog.Scenes);
    config.Plan = MakePlanner(std::move(catalog), config.Seed);
    // The baseline is read after the server has started, so the memory taken by its start is not
    // charged to the players.
    const std::int64_t before = ResidentKiB();
    std::int64_t peak = before;
    // Holds a reference to the local peak, which is sound because RunPlayers calls it and returns
    // before peak goes out of scope.
    config.AfterTick = [&peak](const std::vector<std::unique_ptr<PlayerSession>>&) {
      static int tick = 0;
      // Reading /proc costs a little; every few ticks is enough for a peak.
      if (++tick % 8 == 0) peak = std::max(peak, ResidentKiB());
    };
    RunOutcome outcome = RunPlayers(std::move(config));
    // Adds up the time the run itself reports, so starting the server and planning do not lower
    // players_per_s.
    seconds += outcome.Summary.WallSeconds;
    notCompleted += outcome.Metrics.FlowsNotCompleted();
    errors += outcome.Metrics.ErrorCount(ErrorKind::Transport) +
              outcome.Metrics.ErrorCount(ErrorKind::HttpStatus) +
              outcome.Metrics.ErrorCount(ErrorKind::UnexpectedReply);
    // Keeps the largest growth of the iterations, while times, flows and errors are summed.
    peakGrowthKiB = std::max(peakGrowthKiB, peak - before);
    if (!outcome.Summary.Fatal.empty()) state.SkipWithError(outcome.Summary.Fatal.c_str());
  }
  const double runs = static_cast<double>(state.iterations());
  // With 100 players, one run and 20 seconds this gives 5 players per second.
  state.counters["players_per_s"] = players * runs / seconds;
  state.counters["peak_KiB_per_player"] = static_cast<double>(peakGrowthKiB) / players;
  state.counters["flows_not_completed"] = static_cast<double>(notCompleted);
  state.counters["errors"] = static_cast<double>(errors);
}

void IdlePlayerMemory(benchmark::State& state) {
  const int players = static_cast<int>(state.range(0));
  double perPlayer = 0.0;
  for (auto _ : state) {
    auto harness = StartHarness(state);
    if (!harness) return;
    RunConfig config = BaseConfig(*harness, players);
    // Shared by the two callbacks below: the idle flow of every player waits for it, and AfterTick
    // sets it once the memory has been read.
    bool release = false;
    config.Plan = [&release](int index, std::mt19937_64& random) {
      PlayerPlan plan;
      plan.Account = MakeAccount(index, "idle", random);
      plan.Setup = login::InstallGame;
      plan.Script.Add(StartupFlow());
      Flow idle("idle");
      idle.Then(WaitUntil(
          "rest on the sign-in panel", [&release](PlayerSession&) { return release; }, 600.0));
      plan.Script.Add(std::move(idle));
      return plan;
    };
    const std::int64_t before = ResidentKiB();
    std::int64_t growth = 0;
    config.AfterTick = [&](const std::vector<std::unique_ptr<PlayerSession>>& sessions) {
      // The wait may take further ticks to end after the release; returning here keeps the first
      // measurement from being overwritten.
      if (release) return;
      for (const auto& session : sessions) {
        // One player who is still starting up, or is not running, puts the measurement off to a
        // later tick. If no tick finds all of them idle, growth stays 0.
        if (!session->IsRunning() || session->Script().CurrentFlow() != "idle") return;
      }
      // Read before the release, while every game still rests on the panel; afterwards sessions
      // begin to end and give memory back.
      growth = ResidentKiB() - before;
      release = true;
    };
    RunOutcome outcome = RunPlayers(std::move(config));
    if (!outcome.Summary.Fatal.empty()) state.SkipWithError(outcome.Summary.Fatal.c_str());
    perPlayer = static_cast<double>(growth) / players;
  }
  state.counters["KiB_per_idle_player"] = perPlayer;
}

// Benchmarks run in the order they are registered, so idle memory is measured before WholeFlow has
// enlarged the heap. One iteration is enough, as each one is a full run of 100 or 1,000 players.
BENCHMARK(IdlePlayerMemory)->Arg(100)->Arg(1000)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(WholeFlow)->Arg(100)->Arg(1000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace rask::play

BENCHMARK_MAIN();
