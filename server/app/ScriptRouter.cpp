/*
 * Picks a handler by path and turns its reply into an HTTP response, timing and reporting the
 * request on the way. Answer stamps the start time and runs Dispatch, which sets a script name and
 * a reply on every route, refusals included. Finish then measures the time, reports to whichever
 * of metrics and log is present, and builds the response. Handle simply chains the two. The
 * constructor prepares the full paths that IsQuickWrite and IsHashing compare, so those checks run
 * no handler.
 */
#include "server/app/ScriptRouter.h"

#include <chrono>

#include "protocol/Endpoints.h"
#include "server/app/AccessLog.h"
#include "server/app/Metrics.h"
#include "server/handlers/Scripts.h"

namespace rask::server {

namespace {

// Both constants are positions in the name and handler tables and must follow the order in which
// the constructor fills them.
constexpr int InitIndex = 4;
constexpr std::size_t DataBaseIndex = 2;

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// A missing content type passes as a form. Otherwise the start is compared in ASCII lower case and
// must be followed by the end, a semicolon or a space, so a "; charset=UTF-8" suffix passes while
// a longer type name does not.
bool IsFormContentType(std::string_view type) {
  if (type.empty()) {
    return true;
  }
  constexpr std::string_view Form = "application/x-www-form-urlencoded";
  if (type.size() < Form.size()) {
    return false;
  }
  for (std::size_t i = 0; i < Form.size(); ++i) {
    const char c = type[i] >= 'A' && type[i] <= 'Z' ? static_cast<char>(type[i] - 'A' + 'a') : type[i];
    if (c != Form[i]) {
      return false;
    }
  }
  return type.size() == Form.size() || type[Form.size()] == ';' || type[Form.size()] == ' ';
}

// Copies only the status and body; the reply's Kind, Result and StoreFailed stay inside the
// server, where Finish reports them.
HttpResponse ToHttp(const ScriptReply& reply) {
  HttpResponse response;
  response.Status = reply.Status;
  response.Body = reply.Body;
  return response;
}

// Builds the refusals Dispatch gives without running a handler; result becomes their label in the
// log and metrics.
ScriptReply Plain(int status, std::string body, std::string result) {
  ScriptReply reply;
  reply.Status = status;
  reply.Body = std::move(body);
  reply.Result = std::move(result);
  return reply;
}

}  // namespace

ScriptRouter::ScriptRouter(const HandlerServices& services, std::array<std::string, 14> names,
                           AccessLog* accessLog, Metrics* metricsSink)
    : hostPath(services.settings.HostPath),
      scriptNames(std::move(names)),
      log(accessLog),
      metrics(metricsSink) {
  // The names parameter has been moved from by now, so the paths must be built from scriptNames.
  quickWritePath = hostPath + scriptNames[DataBaseIndex] + ".php";
  constexpr std::array<std::size_t, 4> Hashing = {0, 1, 7,
                                                  8};  // Login, Register, ResetPassword, ChangePassword
  // Pairs the configured path with the default name, so a renamed script is still matched but
  // logged under its usual name.
  for (std::size_t i = 0; i < Hashing.size(); ++i) {
    hashingPaths[i] = {hostPath + scriptNames[Hashing[i]] + ".php",
                       std::string(protocol::DefaultScriptNames[Hashing[i]])};
  }
  // The slot is the endpoint number. Dispatch finds a name's position in scriptNames and calls the
  // handler at that same position, so reordering one table alone would send requests to the wrong
  // script.
  handlers[0] = std::make_unique<ke_Login>(services);
  handlers[1] = std::make_unique<ke_RegisterWithEmail>(services);
  handlers[2] = std::make_unique<ke_DataBase>(services);
  handlers[3] = std::make_unique<ke_Ranking>(services);
  handlers[4] = std::make_unique<ke_Init>(services);
  handlers[5] = std::make_unique<ke_BanList>(services);
  handlers[6] = std::make_unique<ke_Ban>(services);
  handlers[7] = std::make_unique<ke_ResetPassword>(services);
  handlers[8] = std::make_unique<ke_ChangePassword>(services);
  handlers[9] = std::make_unique<ke_RequestUser>(services);
  handlers[10] = std::make_unique<ke_Support>(services);
  handlers[11] = std::make_unique<ke_DatabaseCreator>(services);
  handlers[12] = std::make_unique<ke_Clan>(services);
  handlers[13] = std::make_unique<ke_Shop>(services);
  userLimit = std::make_unique<custom_UserLimit>(services);
  verification = std::make_unique<EmailVerificationLink>(services);
}

ScriptRouter::~ScriptRouter() = default;

void ScriptRouter::Dispatch(const HttpRequest& request, std::string& script, ScriptReply& reply) {
  const bool isGet = request.Method == "GET" || request.Method == "HEAD";
  // Compared whole and without hostPath, so changing the host path does not move this address.
  if (request.Path == protocol::UserLimitPath) {
    script = "custom_UserLimit";
    reply = isGet ? userLimit->Handle({{}, request.PeerAddress}) : Plain(405, "Use GET.\n", "bad_method");
    return;
  }
  if (request.Path == hostPath + "verify_email") {
    script = "verify_email";
    ScriptRequest scriptRequest;
    scriptRequest.PeerAddress = request.PeerAddress;
    // The link's query parameters become form fields, so the handler receives them in the same
    // shape as a decoded POST body.
    for (const auto& [name, value] : request.Query) {
      scriptRequest.Form.push_back({name, value});
    }
    reply = isGet ? verification->Handle(scriptRequest) : Plain(405, "Use GET.\n", "bad_method");
    return;
  }
  int index = -1;
  // The size test demands at least one character between host path and ".php" and keeps the
  // subtraction below from wrapping. With "/php/" and "/php/ke_Ban.php" the name has 15 - 5 - 4 =
  // 6 characters: "ke_Ban".
  if (StartsWith(request.Path, hostPath) && request.Path.size() > hostPath.size() + 4 &&
      request.Path.compare(request.Path.size() - 4, 4, ".php") == 0) {
    const std::string_view name =
        std::string_view(request.Path).substr(hostPath.size(), request.Path.size() - hostPath.size() - 4);
    for (std::size_t i = 0; i < scriptNames.size(); ++i) {
      if (scriptNames[i] == name) {
        index = static_cast<int>(i);
        break;
      }
    }
  }
  if (index < 0) {
    script = "unknown";
    reply = Plain(404, "Not found.\n", "not_found");
    return;
  }
  // Set ahead of the checks below, so that their refusals are also counted under this script
  // rather than "unknown".
  script = protocol::DefaultScriptNames[static_cast<std::size_t>(index)];
  // Slot 4 alone also answers GET and HEAD. Such a request still goes through the content-type and
  // form checks, where a missing type is accepted.
  if (isGet && index != InitIndex) {
    reply = Plain(405, "Use POST with a form body.\n", "bad_method");
    return;
  }
  if (!IsFormContentType(request.ContentType)) {
    reply =
        Plain(415, "Send the fields URL-encoded (application/x-www-form-urlencoded).\n", "bad_content_type");
    return;
  }
  auto form = net::DecodeForm(request.Body);
  if (!form) {
    reply = Plain(400, "Bad request: the form body is malformed.\n", "bad_request");
    return;
  }
  reply = handlers[static_cast<std::size_t>(index)]->Handle({std::move(form).Value(), request.PeerAddress});
}

HttpResponse ScriptRouter::Handle(const HttpRequest& request) { return Finish(Answer(request)); }

ScriptRouter::Answered ScriptRouter::Answer(const HttpRequest& request) {
  Answered answered;
  answered.Start = std::chrono::steady_clock::now();
  Dispatch(request, answered.Script, answered.Reply);
  return answered;
}

HttpResponse ScriptRouter::Finish(const Answered& answered) {
  // The time runs from Answer to this point, so any wait between the two steps counts as part of
  // the request.
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - answered.Start).count();
  const ScriptReply& reply = answered.Reply;
  if (metrics != nullptr) {
    metrics->Record(answered.Script, reply.Result, reply.Status, seconds, reply.StoreFailed);
  }
  if (log != nullptr) {
    log->Write(answered.Script, reply.Kind, reply.Result, reply.Status, seconds);
  }
  return ToHttp(reply);
}

// Writes script only on a match; otherwise the caller's value stays as it was.
bool ScriptRouter::IsHashing(const HttpRequest& request, std::string& script) const {
  if (request.Method != "POST") return false;
  for (const auto& [path, name] : hashingPaths) {
    if (request.Path == path) {
      script = name;
      return true;
    }
  }
  return false;
}

bool ScriptRouter::IsQuickWrite(const HttpRequest& request) const {
  return request.Method == "POST" && request.Path == quickWritePath;
}

}  // namespace rask::server
