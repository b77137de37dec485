#pragma once
// Recognises input that makes the whole run pointless (a server that cannot
// be reached, one that is not a game server, a wrong shared secret, a game
// version the server no longer accepts, a server that asks new accounts to
// confirm their e-mail address when the players cannot read their mail) from
// what the players' requests and game logs show, and words it for the person
// who started the run. The run stops at the first such finding instead of
// letting every player time out.

#include <string>

namespace rask::engine {
struct LogLine;
}
namespace rask::net {
class HttpRequest;
}

namespace rask::play {

class Diagnosis {
 public:
  // playersReadMail: the players open the links mailed to them (--mailbox).
  explicit Diagnosis(std::string hostPath, bool playersReadMail = false)
      : server(std::move(hostPath)), readsMail(playersReadMail) {}

  // Every finished request, with the script its URL names.
  void ObserveReply(const net::HttpRequest& request, const std::string& script);
  // Every line of every player's game log.
  void ObserveLog(const engine::LogLine& line);

  bool HasFatal() const { return !fatal.empty(); }
  // What is wrong, in one or two sentences; empty while nothing is.
  const std::string& Fatal() const { return fatal; }

 private:
  void SetFatal(std::string text);

  std::string server;
  bool readsMail;
  std::string fatal;
  bool answeredOnce = false;
};

// What a run needs when the server at hostPath asks new accounts to confirm
// their e-mail address: the server setting that turns it off, or the option
// that lets the players read their mail.
std::string EmailConfirmationAdvice(const std::string& hostPath);

}  // namespace rask::play
