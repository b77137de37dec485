#include "tools/rask/play/Diagnosis.h"

#include "platform/engine/Log.h"
#include "platform/net/HttpClient.h"
#include "protocol/Replies.h"

namespace rask::play {

void Diagnosis::SetFatal(std::string text) {
  if (fatal.empty()) fatal = std::move(text);
}

void Diagnosis::ObserveReply(const net::HttpRequest& request, const std::string& script) {
  if (request.IsTransportError()) {
    // Once the server has answered, a failure is the run's business (counted
    // as an error), not a sign that the address is wrong.
    // "Other" is the client's own refusal (a malformed address of one
    // request), not the server's absence.
    if (!answeredOnce && request.GetTransportError() != net::TransportError::Other) {
      SetFatal("cannot reach the server at " + server + ": " + request.ErrorText() +
               (request.ErrorDetail().empty() ? std::string() : " (" + request.ErrorDetail() + ")") +
               ". Check --server and that the server is running.");
    }
    return;
  }
  if (request.StatusCode() == 403) {
    // The game server answers 403 exactly when a request's hash does not match.
    SetFatal("the server refused the request hash of " + script +
             ": the shared secret (--secret-file or RASK_SECRET_KEY) is not the server's.");
    return;
  }
  if (!answeredOnce && request.StatusCode() == 404 && script == "ke_Init") {
    SetFatal(server + " does not serve the game's scripts (" + script + ".php answered " +
             request.ErrorText() +
             "). --server takes the host path of the scripts, such as http://127.0.0.1:8080/php/.");
    return;
  }
  if (request.StatusCode() < 400) answeredOnce = true;
  if (!readsMail && script == "ke_Login" &&
      protocol::ParseErrorCode(request.Body()) ==
          static_cast<std::int32_t>(protocol::LoginErrorCode::NotActive)) {
    // The players' accounts are all new: "not active" means the server waits
    // for a confirmation that nobody here can give.
    SetFatal(EmailConfirmationAdvice(server));
  }
}

std::string EmailConfirmationAdvice(const std::string& hostPath) {
  return "the server at " + hostPath +
         " asks new accounts to confirm their e-mail address, and these players cannot read their mail. "
         "Start the server with --email-verification never, or give rask play --mailbox DIR with the "
         "server's outbox folder (rask serve --outbox DIR), so the players open the links mailed to them.";
}

void Diagnosis::ObserveLog(const engine::LogLine& line) {
  // The login scene's words: "Outdated version: <client> - <server>".
  constexpr std::string_view Outdated = "Outdated version: ";
  if (line.Text.rfind(Outdated, 0) != 0) return;
  const std::string versions = line.Text.substr(Outdated.size());
  const auto dash = versions.find(" - ");
  const std::string client = dash == std::string::npos ? versions : versions.substr(0, dash);
  const std::string wanted = dash == std::string::npos ? std::string("?") : versions.substr(dash + 3);
  SetFatal(
      "outdated game version: the server at " + server + " wants game version \"" + wanted +
      "\" but these players are version \"" + client +
      "\" (content/GameData.json). Update the game data or the server's version (rask admin game-version).");
}

}  // namespace rask::play
