// Form POSTs through the libcurl client against a loopback server, with a
// fixed number of requests in flight. The loop polls like a frame loop that
// has nothing else to do: when a poll completes nothing it yields 100 µs
// instead of spinning, so client CPU per request is what the client costs.
#include <benchmark/benchmark.h>
#include <time.h>

#include <deque>
#include <thread>

#include "TestHttpServer.h"
#include "platform/net/HttpClient.h"

namespace {

using rask::net::HttpRequestPtr;
using rask::net::testing::ServerReply;
using rask::net::testing::ServerRequest;
using rask::net::testing::TestHttpServer;

// CPU time of the calling thread alone: work on other threads and time spent asleep do not count.
// Seconds and nanoseconds are joined, so 2 s and 500,000,000 ns give 2.5.
double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void BM_FormPosts(benchmark::State& state) {
  constexpr int requestsPerRound = 1000;
  const auto inFlight = static_cast<std::size_t>(state.range(0));
  TestHttpServer server(TestHttpServer::Threading::Pool, 4);
  if (!server.IsRunning()) {
    state.SkipWithError("loopback server did not start");
    return;
  }
  server.SetRecording(false);
  server.SetHandler([](const ServerRequest&) { return ServerReply{200, "success", {}}; });
  auto client = rask::net::MakeCurlClient();
  const std::string url = server.Url("/php/ke_DataBase.php");
  const rask::net::FormFields fields = {{"hash", "5d41402abc4b2a76b9719d911017c592"},
                                        {"name", "player one"},
                                        {"typ", "1"},
                                        {"score", "1520"},
                                        {"kills", "12"},
                                        {"deaths", "3"}};
  double cpu = 0;
  std::size_t failures = 0;
  for (auto _ : state) {
    const double cpuStart = ThreadCpuSeconds();
    std::deque<HttpRequestPtr> running;
    int started = 0;
    int finished = 0;
    while (finished < requestsPerRound) {
      // Tops the window up before each poll. With 16 in flight, 16 posts start at once and each
      // finished one makes room for another, until 1,000 have started; after that the window only
      // drains.
      while (running.size() < inFlight && started < requestsPerRound) {
        running.push_back(client->Post(url, fields));
        ++started;
      }
      client->Poll();
      // Taken after the refill and the poll, so an unchanged size after the scan means that no
      // request completed in this pass.
      const std::size_t before = running.size();
      for (auto it = running.begin(); it != running.end();) {
        if ((*it)->IsDone()) {
          // A failed request still counts as finished below; otherwise the round would never reach
          // its 1,000 and the loop would not end.
          if ((*it)->StatusCode() != 200) ++failures;
          // Erasing from a deque invalidates its iterators, so the scan goes on from the one that
          // erase returns.
          it = running.erase(it);
          ++finished;
        } else {
          ++it;
        }
      }
      if (running.size() == before) std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    cpu += ThreadCpuSeconds() - cpuStart;
  }
  const double total = static_cast<double>(state.iterations()) * requestsPerRound;
  state.counters["req_per_s"] = benchmark::Counter(total, benchmark::Counter::kIsRate);
  // Microseconds per request: 0.05 s of CPU time over 1,000 requests is 50.
  state.counters["client_cpu_us_per_req"] = cpu * 1e6 / total;
  state.counters["server_connections"] = static_cast<double>(server.ConnectionsOpened());
  if (failures > 0) state.SkipWithError("some requests failed");
}
// Real time is the base for the rate because the loop sleeps while it waits, and CPU time would
// leave that waiting out.
BENCHMARK(BM_FormPosts)
    ->ArgName("in_flight")
    ->Arg(1)
    ->Arg(16)
    ->Arg(256)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
