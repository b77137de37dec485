// A player's support ticket check, as the game sends it, for the console's
// browser test: prints "answer: TEXT" for the player's open ticket ("answer:"
// alone while unanswered) or "no open ticket". The form and its hash come
// from the protocol, as the game's own request does.
//
//   rask_support_check_probe BASE_URL SECRET_FILE NICK

#include <cstdio>
#include <fstream>
#include <string>

#include "protocol/Endpoints.h"
#include "protocol/Requests.h"
#include "protocol/SupportReply.h"
#include "support/ServerProcess.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s BASE_URL SECRET_FILE NICK\n", argv[0]);
    return 2;
  }
  std::string secret;
  std::ifstream file(argv[2]);
  if (!std::getline(file, secret) || secret.empty()) {
    std::fprintf(stderr, "cannot read the secret file\n");
    return 2;
  }
  const std::string body = rask::protocol::SupportCheckForm(argv[3], secret).Encode();
  const std::string url = std::string(argv[1]) +
                          std::string(rask::protocol::DefaultScriptName(rask::protocol::Script::Support)) +
                          ".php";
  const rask::testing::Reply reply = rask::testing::Http(url, &body);
  if (reply.Transport || reply.Status != 200) {
    std::fprintf(stderr, "the check failed: HTTP %ld\n", reply.Status);
    return 1;
  }
  const auto parsed = rask::protocol::ParseSupportCheckReply(reply.Body);
  if (!parsed) {
    std::fprintf(stderr, "unreadable reply: %s\n", parsed.ErrorText().c_str());
    return 1;
  }
  if (!parsed.Value().HasOpenTicket) {
    std::puts("no open ticket");
  } else {
    std::printf("answer: %s\n", parsed.Value().Answer.c_str());
  }
  return 0;
}
