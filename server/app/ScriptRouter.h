#pragma once
// Maps request paths to the script handlers, decodes form bodies, and
// writes the access log and the metrics of every request.
//
//   <host path><script name>.php   the fourteen scripts (names configurable)
//   /php/custom_UserLimit.php      the user-limit flag (GET)
//   <host path>verify_email        the e-mailed verification link (GET)

#include <array>
#include <memory>
#include <string>

#include "server/handlers/ScriptHandler.h"
#include "server/http/HttpServer.h"

namespace rask::server {

class AccessLog;
class Metrics;

// Default script names by endpoint number (Login 0 ... Shop 13).
inline constexpr std::array<const char*, 14> DefaultScriptNames = {
    "ke_Login",         "ke_RegisterWithEmail", "ke_DataBase",  "ke_Ranking", "ke_Init",
    "ke_BanList",       "ke_Ban",               "ke_ResetPassword", "ke_ChangePassword", "ke_RequestUser",
    "ke_Support",       "ke_DatabaseCreator",   "ke_Clan",      "ke_Shop"};
inline constexpr const char* UserLimitPath = "/php/custom_UserLimit.php";

class ScriptRouter {
 public:
  // `log` and `metrics` may be null. The services must outlive the router.
  ScriptRouter(const HandlerServices& services, std::array<std::string, 14> scriptNames, AccessLog* log,
               Metrics* metrics);
  ~ScriptRouter();

  // Thread-safe; never throws for bad input.
  HttpResponse Handle(const HttpRequest& request);

 private:
  struct Route;
  HttpResponse Dispatch(const HttpRequest& request, std::string& script, ScriptReply& reply);

  std::string hostPath;
  std::array<std::string, 14> scriptNames;
  std::array<std::unique_ptr<ScriptHandler>, 14> handlers;
  std::unique_ptr<ScriptHandler> userLimit;
  std::unique_ptr<ScriptHandler> verification;
  AccessLog* log;
  Metrics* metrics;
};

}  // namespace rask::server
