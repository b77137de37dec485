#pragma once
// The operator console's requests, answered: sign-in and sign-out, the
// pages, and the changes (bans, tickets, settings). Every change needs a
// live session and its CSRF token, and is written to the audit log with the
// operator's name; a request from an address off this machine is refused
// before anything else. Thread-safe: the HTTP front calls it from its threads.

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "server/app/Metrics.h"
#include "server/console/AuditLog.h"
#include "server/console/ConsoleSessions.h"
#include "server/console/MetricsSampler.h"
#include "server/console/OperatorAccounts.h"
#include "server/http/HttpServer.h"
#include "server/store/Store.h"

namespace rask::server::console {

// A file the console serves as it is, read when the console starts.
struct StaticFile {
  std::string ContentType;
  std::string Body;
};

struct ConsoleParts {
  Store& Data;
  OperatorAccounts& Operators;
  ConsoleSessions& Sessions;
  AuditLog& Audit;
  const Metrics* ServerMetrics = nullptr;   // null: the metrics page has nothing to draw
  std::map<std::string, StaticFile> Files;  // by URL path ("/static/console.css")
  std::function<std::int64_t()> NowMillis;
};

class ConsoleHandler {
 public:
  explicit ConsoleHandler(ConsoleParts from) : parts(std::move(from)) {}
  HttpResponse Handle(const HttpRequest& request);

 private:
  struct Call;
  HttpResponse Route(Call& call);
  HttpResponse SignIn(Call& call);
  HttpResponse Change(Call& call);
  HttpResponse AccountPage(Call& call);
  HttpResponse Ban(Call& call);
  HttpResponse BanAddress(Call& call);
  HttpResponse Unban(Call& call);
  HttpResponse Answer(Call& call);
  HttpResponse Close(Call& call);
  HttpResponse UserLimit(Call& call);
  HttpResponse GameVersion(Call& call);

  ConsoleParts parts;
  MetricsSampler sampler;
};

}  // namespace rask::server::console
