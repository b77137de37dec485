/*
 * Starts the operator console and owns everything it runs on. Start checks the address, reads the
 * static files into memory, builds Parts, and opens the HTTP server last, once all that its
 * handler uses is in place. From then on requests go from HttpServer to ConsoleHandler::Handle,
 * which works with the sessions, accounts and audit log kept in Parts and with the caller's store.
 * A failure at any step returns an error, and what was built so far is destroyed on the way out.
 */
#include "server/console/ConsoleServer.h"

#include <chrono>
#include <fstream>
#include <sstream>

#include "server/app/ListenAddress.h"
#include "server/console/ConsoleHandler.h"
#include "server/http/HttpServer.h"

namespace rask::server::console {

namespace {

std::int64_t NowMillis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Binary mode keeps the bytes as they are on disk. An empty file counts as read and gives an empty
// string; only a failed open is an error.
Result<std::string> ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return MakeError(ErrorCode::NotFound, "cannot read " + path.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

// Declaration order matters: operators keeps a reference to hasher, and the handler is given
// operators, sessions and the audit log, so each stands after what it uses and is destroyed before
// it.
struct ConsoleServer::Parts {
  PasswordHasher hasher;
  std::unique_ptr<AuditLog> audit;
  ConsoleSessions sessions;
  OperatorAccounts operators;
  std::unique_ptr<ConsoleHandler> handler;
  std::unique_ptr<HttpServer> http;
  std::string host;

  Parts(const ConsoleSettings& settings, Store& store)
      : hasher(settings.Argon2),
        sessions(settings.SessionIdleSeconds, [] { return NowMillis() / 1000; }),
        operators(store, hasher, {settings.LockoutFailures, settings.LockoutWindowSeconds}) {}
  ~Parts() { http.reset(); }  // its threads call the handler
};

Result<std::unique_ptr<ConsoleServer>> ConsoleServer::Start(const ConsoleSettings& settings, Store& store,
                                                            const Metrics* metrics) {
  auto address = SplitListenAddress(settings.Listen);
  if (!address) return MakeError(ErrorCode::Invalid, "console: " + address.ErrorText());
  if (!IsLoopbackAddress(address.Value().first)) {
    return MakeError(ErrorCode::Invalid,
                     "console: " + settings.Listen +
                         " is not a loopback address; the console listens on this machine only (reach it "
                         "from elsewhere through an SSH tunnel)");
  }
  std::map<std::string, StaticFile> files;
  // Both of these files are required, unlike the chart library below. The map's keys are full
  // request paths, such as /static/console.css.
  for (const auto& [name, type] : {std::pair{"console.css", "text/css; charset=utf-8"},
                                   std::pair{"metrics.js", "text/javascript; charset=utf-8"}}) {
    auto body = ReadWhole(settings.FilesFolder / name);
    if (!body) return MakeError(ErrorCode::NotFound, "console: its files are missing: " + body.ErrorText());
    files["/static/" + std::string(name)] = {type, std::move(body).Value()};
  }
  // The chart library comes from its own package; without it the metrics page shows numbers only.
  if (auto chart = ReadWhole(settings.ChartLibrary)) {
    files["/static/chart.js"] = {"text/javascript; charset=utf-8", std::move(chart).Value()};
  }

  std::unique_ptr<ConsoleServer> server(new ConsoleServer());
  // Parts lives on the heap, so the references taken from it here stay valid when the server's
  // pointer is handed to the caller.
  server->parts = std::make_unique<Parts>(settings, store);
  Parts& p = *server->parts;
  auto audit = AuditLog::Open(settings.AuditLogPath, [] { return NowMillis() / 1000; });
  if (!audit) return audit.Err();
  p.audit = std::move(audit).Value();
  // The handler's clock counts milliseconds, while the sessions and the audit log get seconds. The
  // file map is moved away here.
  p.handler = std::make_unique<ConsoleHandler>(
      ConsoleParts{store, p.operators, p.sessions, *p.audit, metrics, std::move(files), &NowMillis});

  HttpServerOptions options;
  options.BindAddress = address.Value().first;
  options.Port = address.Value().second;
  options.Threads = 2;
  options.ConnectionLimit = 64;
  options.MaxBodyBytes = 16 * 1024;
  ConsoleHandler* handler = p.handler.get();
  // The callback holds a bare pointer to the handler, so the handler has to outlive the HTTP
  // server.
  auto http =
      HttpServer::Start(options, [handler](const HttpRequest& request) { return handler->Handle(request); });
  if (!http) return MakeError(http.Err().Code, "console: " + http.ErrorText());
  p.http = std::move(http).Value();
  p.host = address.Value().first.find(':') != std::string::npos ? "[" + address.Value().first + "]"
                                                                : address.Value().first;
  return server;
}

// Defined here because Parts is incomplete in the header and unique_ptr needs the whole type to
// delete it.
ConsoleServer::~ConsoleServer() = default;

std::uint16_t ConsoleServer::Port() const { return parts->http ? parts->http->Port() : 0; }

std::string ConsoleServer::Url() const {
  return "http://" + parts->host + ":" + std::to_string(Port()) + "/";
}

void ConsoleServer::Stop() {
  if (parts->http) parts->http->Stop();
}

}  // namespace rask::server::console
