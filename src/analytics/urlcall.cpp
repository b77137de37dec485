#include "analytics/urlcall.h"

#include <optional>
#include <utility>

#include "analytics/OutreachSettings.h"
#include "backend/ke_LoginProDataBase.h"
#include "platform/engine/Engine.h"
#include "protocol/Endpoints.h"
#include "protocol/Numbers.h"

namespace rask {

namespace {
struct UserLimitStatics {
  std::int32_t Value = 0;
};
}  // namespace

std::int32_t& urlcall::s() { return s(engine::Engine::Current()); }

std::int32_t& urlcall::s(engine::Engine& engine) { return engine.Statics<UserLimitStatics>().Value; }

std::string_view urlcall::FileName(std::string_view uri) {
  const std::size_t slash = uri.rfind('/');
  return slash == std::string_view::npos ? uri : uri.substr(slash + 1);
}

std::string urlcall::ServerOf(std::string_view address) {
  const std::size_t scheme = address.find("://");
  if (scheme == std::string_view::npos || scheme == 0) return {};
  const std::size_t hostStart = scheme + 3;
  const std::size_t hostEnd = address.find_first_of("/?#", hostStart);
  if (hostEnd == hostStart || hostStart == address.size()) return {};
  return std::string(address.substr(0, hostEnd));
}

void urlcall::Start() {
  engine::Engine& engine = GetEngine();
  std::string base = BaseAddress.empty() ? OutreachSettings::Load(engine).ServerBaseUrl : BaseAddress;
  if (base.empty()) {
    // The user limit lives on the server of the account scripts.
    if (const ke_LoginProDataBase* settings = ke_LoginProDataBase::Instance()) {
      base = ServerOf(settings->PhpHostPath);
    }
  }
  // "https://game.example/" and "https://game.example" name the same server.
  while (!base.empty() && base.back() == '/') base.pop_back();
  if (base.empty()) {
    // Sent anyway: it fails at the transport level and is logged as such.
    engine.GetLog().Warning(
        "User limit: no server address (PhpHostPath in LoginDataBasePro, or ServerBaseUrl in Outreach)");
  }
  StartTask("GetRequest", GetRequest(base + std::string(protocol::UserLimitPath)));
}

engine::Task urlcall::GetRequest(std::string uri) {
  engine::Engine& engine = GetEngine();
  const std::string fileName(FileName(uri));
  net::HttpClient* http = engine.Http();
  if (http == nullptr) {
    engine.GetLog().Error(fileName + ": Error: no HTTP client");
    co_return;
  }
  net::HttpRequestPtr request = http->Get(uri);
  co_await request;

  if (request->IsTransportError()) {
    engine.GetLog().Error(fileName + ": Error: " + request->ErrorText());
  } else if (const std::optional<std::int32_t> value = protocol::ParseInt32(request->Body())) {
    s(engine) = *value;
    engine.GetLog().Info(std::to_string(*value));
  } else {
    // An error page or a PHP warning; the flag keeps its value. The body is
    // not logged: it can be a whole HTML page.
    engine.GetLog().Warning(fileName + ": reply is not a number");
  }
  request.reset();
}

}  // namespace rask
