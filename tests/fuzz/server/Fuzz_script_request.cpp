// Fuzz target: one request through the server's router and script handlers
// into a real SQLite store. The input is
//
//   <target line>\n<body>
//
// where the target line is a script name ("ke_Login": POST to
// /php/ke_Login.php), "GET " before one (the query after "?" decoded as the
// server's HTTP front does), or a raw path starting with "/". A body that
// decodes and holds hash=*a,b gets the genuine request hash of the values
// of fields a and b, joined ("*" alone hashes the empty subject), so that
// mutations reach past the hash check; every other body goes as it is.
// The store keeps what earlier inputs wrote, as a live server does.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "../protocol/FuzzMain.h"
#include "ServerUnderFuzz.h"
#include "platform/common/FormEncoding.h"
#include "protocol/RequestHash.h"

namespace {

using rask::server::HttpRequest;

std::string RepairHash(std::string body) {
  auto fields = rask::net::DecodeForm(body);
  if (!fields) {
    return body;
  }
  bool repaired = false;
  for (auto& field : fields.Value()) {
    if (field.Name != "hash" || !field.Value.starts_with('*')) {
      continue;
    }
    std::string subject;
    std::string_view names = std::string_view(field.Value).substr(1);
    while (!names.empty()) {
      const std::size_t comma = names.find(',');
      const std::string_view name = names.substr(0, comma);
      if (const auto value = rask::net::FieldValue(fields.Value(), name)) subject += *value;
      names = comma == std::string_view::npos ? std::string_view() : names.substr(comma + 1);
    }
    field.Value = rask::protocol::RequestHash(subject, rask::server::fuzz::Secret);
    repaired = true;
  }
  return repaired ? rask::net::EncodeForm(fields.Value()) : body;
}

HttpRequest BuildRequest(std::string_view input) {
  const std::size_t lineEnd = input.find('\n');
  std::string_view target = input.substr(0, lineEnd);
  const std::string_view body =
      lineEnd == std::string_view::npos ? std::string_view() : input.substr(lineEnd + 1);
  HttpRequest request;
  request.Method = "POST";
  request.ContentType = "application/x-www-form-urlencoded";
  request.PeerAddress = "203.0.113.7";
  if (target.starts_with("GET ")) {
    request.Method = "GET";
    target.remove_prefix(4);
  }
  std::string_view query;
  if (const std::size_t q = target.find('?'); q != std::string_view::npos) {
    query = target.substr(q + 1);
    target = target.substr(0, q);
  }
  request.Path = target.starts_with('/') ? std::string(target) : "/php/" + std::string(target) + ".php";
  if (auto fields = rask::net::DecodeForm(query)) {
    for (auto& field : fields.Value())
      request.Query.emplace_back(std::move(field.Name), std::move(field.Value));
  }
  request.Body = RepairHash(std::string(body));
  return request;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& server = rask::server::fuzz::ServerUnderFuzz::Instance();
  static unsigned runs = 0;
  if (++runs % 256 == 0) {
    server.ClearOutbox();
  }
  server.Tick();
  const HttpRequest request = BuildRequest(std::string_view(reinterpret_cast<const char*>(data), size));
  const rask::server::HttpResponse response = server.Router().Handle(request);
  // RASK_FUZZ_TRACE=1 shows each reply, to see how far the seeds get.
  static const bool trace = std::getenv("RASK_FUZZ_TRACE") != nullptr;
  if (trace) {
    std::fprintf(stderr, "fuzz: %s %s -> %d %.200s\n", request.Method.c_str(), request.Path.c_str(),
                 response.Status, response.Body.c_str());
  }
  // A server fault shows as 500; every other refusal is a 4xx or a 200 whose
  // body says why. Nothing the client sends may make the store fail.
  if (response.Status >= 500 || response.Status < 200) {
    std::fprintf(stderr, "fuzz: status %d for %s: %s\n", response.Status, request.Path.c_str(),
                 response.Body.c_str());
    __builtin_trap();
  }
  return 0;
}
