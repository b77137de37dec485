#pragma once
// Maps request paths to the script handlers, decodes form bodies, and
// writes the access log and the metrics of every request.
//
//   <host path><script name>.php   the fourteen scripts (names configurable)
//   /php/custom_UserLimit.php      the user-limit flag (GET)
//   <host path>verify_email        the e-mailed verification link (GET)

#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <utility>

#include "server/handlers/ScriptHandler.h"
#include "server/http/HttpServer.h"

namespace rask::server {

class AccessLog;
class Metrics;

// Default script names by endpoint number (Login 0 ... Shop 13).

class ScriptRouter {
 public:
  // `log` and `metrics` may be null. The services must outlive the router.
  ScriptRouter(const HandlerServices& services, std::array<std::string, 14> scriptNames, AccessLog* log,
               Metrics* metrics);
  ~ScriptRouter();

  // Thread-safe; never throws for bad input.
  HttpResponse Handle(const HttpRequest& request);

  // Handle in two steps, for the write lane, which may have to replace the
  // reply when the batch it belongs to fails to commit.
  struct Answered {
    std::string Script;
    ScriptReply Reply;
    std::chrono::steady_clock::time_point Start;
  };
  Answered Answer(const HttpRequest& request);
  // Writes the access-log line and the metrics of an answer and makes it a response.
  HttpResponse Finish(const Answered& answered);

  // True for requests of the DataBase script: short store writes, which the
  // write lane answers in batches.
  bool IsQuickWrite(const HttpRequest& request) const;
  // True for the scripts that hash a password (sign-in, registration,
  // password reset and change), which the hashing queue answers. Sets the
  // script's name for the log.
  bool IsHashing(const HttpRequest& request, std::string& script) const;

 private:
  void Dispatch(const HttpRequest& request, std::string& script, ScriptReply& reply);

  std::string hostPath;
  std::array<std::string, 14> scriptNames;
  std::string quickWritePath;                                       // the DataBase script's path
  std::array<std::pair<std::string, std::string>, 4> hashingPaths;  // path, script name for the log
  std::array<std::unique_ptr<ScriptHandler>, 14> handlers;
  std::unique_ptr<ScriptHandler> userLimit;
  std::unique_ptr<ScriptHandler> verification;
  AccessLog* log;
  Metrics* metrics;
};

}  // namespace rask::server
