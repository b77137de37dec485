#include "server/app/GameServer.h"

#include <utility>

#include "server/app/AccessLog.h"
#include "server/app/Metrics.h"
#include "server/app/ScriptRouter.h"
#include "server/app/WriteLane.h"
#include "server/auth/PasswordHasher.h"
#include "server/auth/SignInLimiter.h"
#include "server/http/HttpServer.h"
#include "server/mail/Mailer.h"
#include "server/shop/CoinPackCatalog.h"
#include "server/shop/ReceiptValidator.h"
#include "server/shop/ShopCatalog.h"
#include "server/store/Store.h"

namespace rask::server {

struct GameServer::Parts {
  ServeOptions options;
  std::unique_ptr<Store> store;
  std::unique_ptr<PasswordHasher> hasher;
  std::unique_ptr<SignInLimiter> limiter;
  std::unique_ptr<Mailer> mailer;
  ShopCatalog shop;
  CoinPackCatalog coinPacks;
  std::unique_ptr<ReceiptValidator> receipts;
  Metrics metrics;
  std::FILE* accessLogFile = nullptr;
  bool ownsAccessLogFile = false;
  std::unique_ptr<AccessLog> accessLog;
  std::unique_ptr<HandlerServices> services;
  std::unique_ptr<ScriptRouter> router;
  std::unique_ptr<WriteLane> writeLane;
  std::unique_ptr<HttpServer> http;
  std::unique_ptr<HttpServer> metricsHttp;

  ~Parts() {
    // Servers first: their threads call into everything below. The lane
    // answers what it holds before the server stops, which needs every
    // handed-off connection answered.
    metricsHttp.reset();
    if (writeLane) writeLane->Stop();
    http.reset();
    writeLane.reset();
    accessLog.reset();  // flushes its last lines into the file closed below
    if (ownsAccessLogFile && accessLogFile != nullptr) {
      std::fclose(accessLogFile);
    }
  }
};

std::string RedactDatabaseUrl(const std::string& url) {
  std::string text = url;
  // postgresql://user:password@host/db -> postgresql://user:***@host/db
  const auto scheme = text.find("://");
  const auto at = text.find('@');
  if (scheme != std::string::npos && at != std::string::npos && at > scheme) {
    const auto colon = text.find(':', scheme + 3);
    if (colon != std::string::npos && colon < at) {
      text = text.substr(0, colon + 1) + "***" + text.substr(at);
    }
  }
  // ...?password=secret&... -> ...?password=***&...
  for (auto p = text.find("password="); p != std::string::npos; p = text.find("password=", p + 1)) {
    const auto start = p + 9;
    const auto end = text.find('&', start);
    text.replace(start, end == std::string::npos ? std::string::npos : end - start, "***");
  }
  return text;
}

Result<std::unique_ptr<GameServer>> GameServer::Start(ServeOptions options) {
  std::unique_ptr<GameServer> server(new GameServer());
  server->parts = std::make_unique<Parts>();
  Parts& p = *server->parts;
  p.options = std::move(options);
  ServeOptions& o = p.options;

  if (o.Handlers.SecretKey.empty()) {
    return MakeError(ErrorCode::Invalid, "no secret key configured");
  }
  auto shop = ShopCatalog::Load(o.ContentFolder / "Weapons.json");
  if (!shop) return MakeError(shop.Err().Code, "shop catalogue: " + shop.ErrorText());
  p.shop = std::move(shop).Value();
  auto packs = CoinPackCatalog::Load(o.ContentFolder / "CoinPacks.json");
  if (!packs) return MakeError(packs.Err().Code, "coin packs: " + packs.ErrorText());
  p.coinPacks = std::move(packs).Value();
  if (o.ReceiptKey.empty()) {
    p.receipts = std::make_unique<NoStoreReceiptValidator>();
  } else {
    p.receipts = std::make_unique<LocalStoreReceiptValidator>(o.ReceiptKey);
  }
  auto mailer = MakeMailer(o.Mail);
  if (!mailer) return MakeError(mailer.Err().Code, "mail: " + mailer.ErrorText());
  p.mailer = std::move(mailer).Value();

  auto store = MakeStore(o.DatabaseUrl);
  if (!store)
    return MakeError(store.Err().Code,
                     "store " + RedactDatabaseUrl(o.DatabaseUrl) + ": " + store.ErrorText());
  p.store = std::move(store).Value();
  p.hasher = std::make_unique<PasswordHasher>(o.Argon2);
  p.limiter = std::make_unique<SignInLimiter>(*p.store, o.Limits);

  if (o.AccessLogPath == "-") {
    p.accessLogFile = stdout;
  } else if (o.AccessLogPath != "off") {
    p.accessLogFile = std::fopen(o.AccessLogPath.c_str(), "a");
    if (p.accessLogFile == nullptr) {
      return MakeError(ErrorCode::Io, "cannot open the access log " + o.AccessLogPath);
    }
    p.ownsAccessLogFile = true;
  }
  p.accessLog = std::make_unique<AccessLog>(p.accessLogFile);

  p.services = std::make_unique<HandlerServices>(HandlerServices{
      *p.store, o.Handlers, *p.hasher, *p.limiter, *p.mailer, p.shop, p.coinPacks, *p.receipts});
  p.router = std::make_unique<ScriptRouter>(*p.services, o.ScriptNames, p.accessLog.get(), &p.metrics);

  ScriptRouter* router = p.router.get();
  HttpOffload offload;
  if (p.store->GathersWrites()) {
    p.writeLane = std::make_unique<WriteLane>(*p.store, *p.router);
    offload = p.writeLane->Offload();
  }
  auto http = HttpServer::Start(
      o.Http, [router](const HttpRequest& request) { return router->Handle(request); }, std::move(offload));
  if (!http) return http.Err();
  p.http = std::move(http).Value();
  // A port chosen by the system is known only now; e-mailed links need it.
  const std::string zeroPort = ":0";
  if (o.Handlers.PublicBaseUrl.size() > zeroPort.size() &&
      o.Handlers.PublicBaseUrl.compare(o.Handlers.PublicBaseUrl.size() - zeroPort.size(), zeroPort.size(),
                                       zeroPort) == 0) {
    o.Handlers.PublicBaseUrl.replace(o.Handlers.PublicBaseUrl.size() - 1, 1, std::to_string(p.http->Port()));
  }

  if (o.MetricsListen != "off") {
    auto address = SplitListenAddress(o.MetricsListen);
    if (!address) return MakeError(ErrorCode::Invalid, "--metrics: " + address.ErrorText());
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
      return HttpResponse{200, metrics->Render(), "text/plain; version=0.0.4; charset=utf-8"};
    });
    if (!metricsHttp)
      return MakeError(metricsHttp.Err().Code, "metrics endpoint: " + metricsHttp.ErrorText());
    p.metricsHttp = std::move(metricsHttp).Value();
  }
  return server;
}

GameServer::~GameServer() = default;

std::uint16_t GameServer::Port() const { return parts->http ? parts->http->Port() : 0; }

std::uint16_t GameServer::MetricsPort() const { return parts->metricsHttp ? parts->metricsHttp->Port() : 0; }

std::string GameServer::BaseUrl() const {
  const auto& address = parts->options.Http.BindAddress;
  const bool v6 = address.find(':') != std::string::npos;
  std::string host = address == "0.0.0.0" ? "127.0.0.1"
                     : address == "::"    ? "[::1]"
                     : v6                 ? "[" + address + "]"
                                          : address;
  return std::string(parts->http && parts->http->IsTls() ? "https://" : "http://") + host + ":" +
         std::to_string(Port()) + parts->options.Handlers.HostPath;
}

std::string GameServer::StartupLine() const {
  std::string line =
      "rask serve: listening on " + BaseUrl() + " (store " + RedactDatabaseUrl(parts->options.DatabaseUrl);
  if (MetricsPort() != 0) {
    const auto address = SplitListenAddress(parts->options.MetricsListen);
    std::string host = address ? address.Value().first : "127.0.0.1";
    if (host.find(':') != std::string::npos) host = "[" + host + "]";
    line += ", metrics on http://" + host + ":" + std::to_string(MetricsPort()) + "/metrics";
  }
  return line + ")";
}

Store& GameServer::GetStore() { return *parts->store; }

const ServeOptions& GameServer::Options() const { return parts->options; }

void GameServer::Stop() {
  if (parts->metricsHttp) parts->metricsHttp->Stop();
  if (parts->writeLane) parts->writeLane->Stop();
  if (parts->http) parts->http->Stop();
}

}  // namespace rask::server
