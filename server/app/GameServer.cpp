/*
 * Builds the running server out of its parts, holds them together and takes them down in order.
 * Start opens the log, assembles the core, sets up the lanes and only then listens, because each
 * step uses pointers to what came before. Requests that a lane wants are handed to it; the rest go
 * through the router on the HTTP threads. Parts owns everything, so a Start that fails halfway
 * cleans up through the same destructor as a normal end.
 */
#include "server/app/GameServer.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

#include "platform/common/ThreadPlacement.h"
#include "server/app/AccessLog.h"
#include "server/app/ListenAddress.h"
#include "server/app/Metrics.h"
#include "server/app/ServerAssembly.h"
#include "server/app/SignInLane.h"
#include "server/app/WriteLane.h"
#include "server/http/HttpServer.h"
#include "server/store/Store.h"

namespace rask::server {

namespace {

// Reads the whole file without looking at its content; the label in front of the error tells the
// operator which of the two files failed.
Result<std::string> ReadPem(const std::filesystem::path& path, const char* what) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return MakeError(ErrorCode::NotFound, std::string(what) + ": cannot read " + path.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// One offload over two lanes: the first that wants a request takes it.
HttpOffload EitherOffload(HttpOffload first, HttpOffload second) {
  // An offload without a Wants function stands for no lane, so the other is returned as it is,
  // with no wrapper around it.
  if (!first.Wants) return second;
  if (!second.Wants) return first;
  HttpOffload both;
  // Both lambdas hold copies of the two offloads, because the parameters are gone once this
  // function returns.
  both.Wants = [first, second](const HttpRequest& request) {
    return first.Wants(request) || second.Wants(request);
  };
  both.Submit = [first, second](HttpRequest request, HttpCompletion done) {
    // Asked again because Wants only said that one of them takes the request. When both want it,
    // the first gets it.
    if (first.Wants(request)) {
      first.Submit(std::move(request), done);
    } else {
      second.Submit(std::move(request), done);
    }
  };
  return both;
}

// HTTP threads when the operator named none. On SQLite a thread never waits
// for the store (reads are local, writes go to the lane), and threads beyond
// two per core only add switches between them; on PostgreSQL each read waits
// for a round trip, which more threads cover.
unsigned DefaultHttpThreads(const std::string& databaseUrl) {
  const std::size_t allowed = CoresThisProcessMayUse().size();
  // Falls back to the hardware count when no allowed cores are reported. That count may itself be
  // 0, which the clamp below raises to 1.
  unsigned cores = allowed > 0 ? static_cast<unsigned>(allowed) : std::thread::hardware_concurrency();
  cores = std::clamp(cores, 1U, 64U);
  const bool local = databaseUrl.rfind("sqlite:", 0) == 0;
  // With 4 cores this gives 8 threads on SQLite and 16 otherwise; with 1 core, 2 and 8.
  return local ? std::max(2U, 2 * cores) : std::max(8U, 4 * cores);
}

// What one password check costs here, so that the hashing queue can judge
// waits from its first request on.
std::chrono::microseconds TimeOneHash(const PasswordHasher& hasher) {
  // The steady clock is not moved by changes to the system time, which could otherwise distort the
  // measurement.
  const auto start = std::chrono::steady_clock::now();
  (void)hasher.VerifyUnknownUser("start-up timing");
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
}

}  // namespace

// Lives on the heap at a fixed address, since the assembly, the request handlers and the metrics
// endpoint keep plain pointers into it. Members may still be null when Start fails early, hence
// the checks in the destructor.
struct GameServer::Parts {
  Metrics metrics;
  std::FILE* accessLogFile = nullptr;
  bool ownsAccessLogFile = false;
  std::unique_ptr<AccessLog> accessLog;
  ServerAssembly core;
  std::unique_ptr<WriteLane> writeLane;
  std::unique_ptr<SignInLane> signInLane;
  std::unique_ptr<HttpServer> http;
  std::unique_ptr<HttpServer> metricsHttp;

  ~Parts() {
    // Servers first: their threads call into everything below. The lane
    // answers what it holds before the server stops, which needs every
    // handed-off connection answered.
    metricsHttp.reset();
    if (writeLane) writeLane->Stop();
    if (signInLane) signInLane->Stop();
    http.reset();
    // Stopped above but freed only now, after the HTTP server whose offload was made from these
    // lanes.
    writeLane.reset();
    signInLane.reset();
    // The router writes to the access log, so it goes first.
    core.router.reset();
    accessLog.reset();  // flushes its last lines into the file closed below
    // False for standard output, which belongs to the process and must stay open.
    if (ownsAccessLogFile && accessLogFile != nullptr) {
      std::fclose(accessLogFile);
    }
  }
};

Result<std::unique_ptr<GameServer>> GameServer::Start(ServerConfig config) {
  std::unique_ptr<GameServer> server(new GameServer());
  server->parts = std::make_unique<Parts>();
  Parts& p = *server->parts;

  // True when exactly one of the two is set. Both empty means plain HTTP.
  if (config.TlsCertificateFile.empty() != config.TlsKeyFile.empty()) {
    return MakeError(ErrorCode::Invalid, "the TLS certificate and key go together");
  }
  if (!config.TlsCertificateFile.empty()) {
    auto cert = ReadPem(config.TlsCertificateFile, "TLS certificate");
    if (!cert) return cert.Err();
    auto key = ReadPem(config.TlsKeyFile, "TLS key");
    if (!key) return key.Err();
    config.Http.CertificatePem = std::move(cert).Value();
    config.Http.KeyPem = std::move(key).Value();
  }
  // The router writes to the log, so the log comes first.
  if (config.AccessLogPath == "-") {
    // With "off" neither branch runs and the AccessLog below is built on a null file.
    p.accessLogFile = stdout;
  } else if (config.AccessLogPath != "off") {
    p.accessLogFile = std::fopen(config.AccessLogPath.c_str(), "a");
    if (p.accessLogFile == nullptr) {
      return MakeError(ErrorCode::Io, "cannot open the access log " + config.AccessLogPath);
    }
    p.ownsAccessLogFile = true;
  }
  p.accessLog = std::make_unique<AccessLog>(p.accessLogFile);
  AssemblyOptions assembly;
  assembly.Log = p.accessLog.get();
  assembly.Counters = &p.metrics;
  // Has to be read here, because the next statement moves config away.
  assembly.Store.BatchLanes = static_cast<int>(config.WriteLanes);
  if (auto assembled = AssembleServer(std::move(config), p.core, std::move(assembly)); !assembled) {
    return assembled.Err();
  }
  // From here on use o, the configuration kept by the core; the parameter has been moved from.
  ServerConfig& o = p.core.config;

  // Zero means the operator named no count. This must be settled before the server starts with
  // these options.
  if (o.Http.Threads == 0) o.Http.Threads = DefaultHttpThreads(o.DatabaseUrl);
  ScriptRouter* router = p.core.router.get();
  HttpOffload offload;
  // Without a store that gathers writes there is no write lane, offload stays empty and
  // EitherOffload returns the sign-in lane alone.
  if (p.core.store->GathersWrites()) {
    p.writeLane = std::make_unique<WriteLane>(*p.core.store, *router, p.core.store->BatchLanes(),
                                              o.Http.Niceness, o.Http.BatchScheduling);
    offload = p.writeLane->Offload();
  }
  HashingQueue::Options hashing;
  hashing.Workers = o.HashWorkers;
  hashing.MaxWait = std::chrono::milliseconds(o.HashMaxWaitMs);
  hashing.FirstEstimate = TimeOneHash(*p.core.hasher);
  p.signInLane = std::make_unique<SignInLane>(*router, hashing);
  // The write lane is passed first, so it wins a request that both lanes want.
  offload = EitherOffload(std::move(offload), p.signInLane->Offload());
  auto http = HttpServer::Start(
      o.Http, [router](const HttpRequest& request) { return router->Handle(request); }, std::move(offload));
  if (!http) return http.Err();
  p.http = std::move(http).Value();
  // A port chosen by the system is known only now; e-mailed links need it.
  const std::string zeroPort = ":0";
  // Matches only at the end of the URL and needs something in front of it, so a URL ending in
  // ":80" is left alone.
  if (o.Handlers.PublicBaseUrl.size() > zeroPort.size() &&
      o.Handlers.PublicBaseUrl.compare(o.Handlers.PublicBaseUrl.size() - zeroPort.size(), zeroPort.size(),
                                       zeroPort) == 0) {
    o.Handlers.PublicBaseUrl.replace(o.Handlers.PublicBaseUrl.size() - 1, 1, std::to_string(p.http->Port()));
  }

  if (o.MetricsListen != "off") {
    auto address = SplitListenAddress(o.MetricsListen);
    if (!address) return MakeError(ErrorCode::Invalid, "--metrics: " + address.ErrorText());
    // The handler below asks for no credentials, so it is bound to a loopback address only.
    if (!IsLoopbackAddress(address.Value().first)) {
      return MakeError(ErrorCode::Invalid, "--metrics must be a loopback address");
    }
    HttpServerOptions metricsOptions;
    metricsOptions.BindAddress = address.Value().first;
    metricsOptions.Port = address.Value().second;
    metricsOptions.Threads = 1;
    metricsOptions.ConnectionLimit = 64;
    Metrics* metrics = &p.metrics;
    auto metricsHttp = HttpServer::Start(metricsOptions, [metrics](const HttpRequest& request) {
      if (request.Path != "/metrics") {
        return HttpResponse{404, "Not found.\n"};
      }
      // The content type names the Prometheus text format, by which a scraper knows how to parse
      // the body.
      return HttpResponse{200, metrics->Render(), "text/plain; version=0.0.4; charset=utf-8"};
    });
    // Fails the whole start, although the main server is already listening; leaving this function
    // then takes it down again.
    if (!metricsHttp)
      return MakeError(metricsHttp.Err().Code, "metrics endpoint: " + metricsHttp.ErrorText());
    p.metricsHttp = std::move(metricsHttp).Value();
  }
  return server;
}

// Defined here rather than in the header because unique_ptr needs the complete Parts to delete it.
GameServer::~GameServer() = default;

std::uint16_t GameServer::Port() const { return parts->http ? parts->http->Port() : 0; }

std::uint16_t GameServer::MetricsPort() const { return parts->metricsHttp ? parts->metricsHttp->Port() : 0; }

std::string GameServer::BaseUrl() const {
  const auto& address = parts->core.config.Http.BindAddress;
  const bool v6 = address.find(':') != std::string::npos;
  // The wildcard addresses are for listening, not for connecting, so loopback stands in for them.
  // Other IPv6 addresses get brackets to keep their colons apart from the port.
  std::string host = address == "0.0.0.0" ? "127.0.0.1"
                     : address == "::"    ? "[::1]"
                     : v6                 ? "[" + address + "]"
                                          : address;
  return std::string(parts->http && parts->http->IsTls() ? "https://" : "http://") + host + ":" +
         std::to_string(Port()) + parts->core.config.Handlers.HostPath;
}

std::string GameServer::StartupLine() const {
  std::string line = "rask serve: listening on " + BaseUrl() + " (store " +
                     RedactDatabaseUrl(parts->core.config.DatabaseUrl);
  // Port 0 means that the endpoint is off, and the line then names only the main address and the
  // store.
  if (MetricsPort() != 0) {
    const auto address = SplitListenAddress(parts->core.config.MetricsListen);
    std::string host = address ? address.Value().first : "127.0.0.1";
    if (host.find(':') != std::string::npos) host = "[" + host + "]";
    line += ", metrics on http://" + host + ":" + std::to_string(MetricsPort()) + "/metrics";
  }
  return line + ")";
}

Store& GameServer::GetStore() { return *parts->core.store; }

const Metrics& GameServer::GetMetrics() const { return parts->metrics; }

const ServerConfig& GameServer::Config() const { return parts->core.config; }

bool GameServer::Stop() {
  if (parts->metricsHttp) parts->metricsHttp->Stop();
  // Drained while the write lane still runs: every request taken in gets
  // its answer, and what the lane commits is acknowledged before the
  // connections go.
  bool drained = true;
  if (parts->http) {
    // The setting is in seconds, so 5 waits at most 5000 ms.
    drained = parts->http->Drain(std::chrono::milliseconds(parts->core.config.DrainSeconds * 1000));
  }
  // Lanes stop before the HTTP server, as in the destructor: when the drain ran out of time,
  // requests may still be held here and their connections need an answer.
  if (parts->writeLane) parts->writeLane->Stop();
  if (parts->signInLane) parts->signInLane->Stop();
  if (parts->http) parts->http->Stop();
  return drained;
}

}  // namespace rask::server
