// Fuzz target: one request to the operator console's handler, on the same
// SQLite store as fuzz_script_request. The input is
//
//   <flags byte><path, with an optional ?query>\n<body>
//
// Flag 1 sends the cookie of a live operator session, flag 2 adds its CSRF
// token to the body, flag 4 makes it a POST (else a GET, the query decoded
// as the HTTP front does), flag 8 sends it from an address off the machine.
// So mutations reach the changes behind the session and token checks too.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "../protocol/FuzzMain.h"
#include "ServerUnderFuzz.h"
#include "platform/common/FormEncoding.h"
#include "server/console/ConsoleHandler.h"

namespace {

using namespace rask::server;

struct ConsoleUnderFuzz {
  PasswordHasher hasher{Argon2Params{64, 1, 1}};
  console::OperatorAccounts operators;
  console::ConsoleSessions sessions{3600, [] { return std::int64_t{1'800'000'000}; }};
  std::unique_ptr<console::AuditLog> audit;
  std::unique_ptr<console::ConsoleHandler> handler;
  console::Session session;

  ConsoleUnderFuzz() : operators(fuzz::ServerUnderFuzz::Instance().GetStore(), hasher, {1000000, 60}) {
    auto& backend = fuzz::ServerUnderFuzz::Instance();
    (void)operators.Add("fuzz", "fuzz-operator-password");
    auto log =
        console::AuditLog::Open((backend.Folder() / "audit.log").string(), [] { return std::int64_t{0}; });
    auto opened = sessions.Open("fuzz");
    if (!log || !opened) {
      std::fprintf(stderr, "fuzz: cannot set up the console\n");
      std::_Exit(2);
    }
    audit = std::move(log).Value();
    session = std::move(opened).Value();
    handler = std::make_unique<console::ConsoleHandler>(console::ConsoleParts{
        backend.GetStore(), operators, sessions, *audit, nullptr, {}, [] { return std::int64_t{0}; }});
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static ConsoleUnderFuzz console;
  if (size == 0) return 0;
  const unsigned flags = data[0];
  const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  const auto newline = input.find('\n');
  const std::string_view target = input.substr(0, newline);
  HttpRequest request;
  request.Method = (flags & 4) != 0 ? "POST" : "GET";
  request.PeerAddress = (flags & 8) != 0 ? "203.0.113.9" : "127.0.0.1";
  const auto question = target.find('?');
  request.Path = std::string(target.substr(0, question));
  if (question != std::string_view::npos) {
    if (auto query = rask::net::DecodeForm(target.substr(question + 1))) {
      for (auto& field : query.Value()) request.Query.emplace_back(field.Name, field.Value);
    }
  }
  if (newline != std::string_view::npos) request.Body = std::string(input.substr(newline + 1));
  if ((flags & 2) != 0) request.Body += "&csrf=" + console.session.CsrfToken;
  if ((flags & 1) != 0) request.Cookie = "rask_console=" + console.session.Token;
  fuzz::ServerUnderFuzz::Instance().Tick();
  const HttpResponse response = console.handler->Handle(request);
  // Off the machine nothing is answered but the refusal.
  if ((flags & 8) != 0 && response.Status != 403) __builtin_trap();
  return 0;
}
