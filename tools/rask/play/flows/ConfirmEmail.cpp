/*
 * Takes a sign-in past an e-mail confirmation. A deciding step ends on either the signed-in view
 * or the not-active refusal and records the refusal in a shared flag. The steps after it are
 * queued up front but wrapped in OnlyIf on that flag, so the choice falls while the flow plays.
 * One of them polls the mailbox for a link, then polls a single HTTP request until it is answered.
 */
#include "tools/rask/play/flows/ConfirmEmail.h"

#include "game/LoginScene.h"
#include "platform/engine/Engine.h"
#include "platform/net/HttpClient.h"
#include "tools/rask/play/Diagnosis.h"
#include "tools/rask/play/Steps.h"
#include "tools/rask/play/flows/LoginSteps.h"

namespace rask::play::login {

namespace {

using Paths = LoginScenePaths;

bool Shows(PlayerSession& player, const char* text) {
  return TextAt(player.Engine(), Paths::StatusLine).find(text) != std::string::npos;
}

// The first line of a server's answer, for a failure text.
std::string FirstLine(const std::string& body) {
  // Without a newline, find returns npos and substr takes the whole body; the cut to 200 bytes
  // then bounds it.
  std::string line = body.substr(0, body.find('\n'));
  if (line.size() > 200) line.resize(200);
  return line;
}

class OpenLinkStep final : public Step {
 public:
  // The base is built before the members, so its text reads `to` and `box` before they are moved
  // from. `box` must not be null here.
  OpenLinkStep(std::string to, std::shared_ptr<Mailbox> box, double timeoutSeconds)
      : Step("open the link mailed to " + to + " (mailbox " + box->Folder().string() + ")", timeoutSeconds),
        address(std::move(to)),
        mailbox(std::move(box)) {}

  // The link itself stays out of the transcript: its token confirms the account.
  std::string Action() const override { return "open the link mailed to " + address; }

  StepResult Poll(PlayerSession& player) override {
    // The request is also the step's state: null means the link is still being looked for, set
    // means the GET was sent, so later ticks do not send another.
    if (!request) {
      auto link = mailbox->LinkFor(address);
      if (!link) return StepResult::Fail(link.ErrorText());
      // The server may still be writing it: look again on the next tick.
      if (!link.Value()) return StepResult::Running();
      net::HttpClient* http = player.Engine().Http();
      if (http == nullptr) return StepResult::Fail("the game has no HTTP client");
      request = http->Get(*link.Value());
      if (!request) return StepResult::Fail("the game's HTTP client refused the link");
    }
    if (!request->IsDone()) return StepResult::Running();
    if (request->IsTransportError()) {
      return StepResult::Fail("the link mailed to " + address +
                              " could not be opened: " + request->ErrorText());
    }
    if (request->StatusCode() != 200) {
      return StepResult::Fail("the link mailed to " + address + " was answered " +
                              std::to_string(request->StatusCode()) + ": " + FirstLine(request->Body()));
    }
    return StepResult::Done();
  }

  // Dropping the request puts the step back at its start: another Poll would look the link up
  // again.
  void End() override { request.reset(); }

 private:
  std::string address;
  std::shared_ptr<Mailbox> mailbox;
  net::HttpRequestPtr request;
};

}  // namespace

StepPtr OpenMailedLink(std::string address, std::shared_ptr<Mailbox> mailbox, double timeoutSeconds) {
  return std::make_unique<OpenLinkStep>(std::move(address), std::move(mailbox), timeoutSeconds);
}

void ConfirmEmailWhenAsked(Flow& flow, const PlayerAccount& account, std::shared_ptr<Mailbox> mailbox,
                           const std::function<void(Flow&)>& signInAgain,
                           const std::vector<std::string>& allowed) {
  // On the heap because the deciding step writes it and the OnlyIf wrappers read it long after
  // this call has returned.
  auto asked = std::make_shared<bool>(false);
  const bool canReadMail = mailbox != nullptr;
  StepPtr decide = WaitUntil(
      "wait for the sign-in, or to be asked to confirm the e-mail address",
      [asked](PlayerSession& player) {
        if (Shows(player, refusal::NotActive)) {
          *asked = true;
          return true;
        }
        return IsShown(player, Paths::SignedIn);
      },
      ServerWait,
      [canReadMail](PlayerSession& player) -> std::string {
        if (!canReadMail && Shows(player, refusal::NotActive)) {
          return EmailConfirmationAdvice(player.Config().HostPath);
        }
        if (IsShown(player, Paths::Outdated)) return "the game shows the outdated-version notice";
        if (IsShown(player, Paths::Banned)) return "the game shows the ban notice";
        return {};
      });
  decide->Allow(refusal::NotActive);
  flow.Then(Allowing(std::move(decide), allowed));
  if (!canReadMail) return;

  // A scratch flow, since signInAgain may append several steps; each is then moved out and wrapped
  // on its own.
  Flow branch("confirm-email");
  branch.Then(OpenMailedLink(account.Email, mailbox));
  branch.Then(Press(std::string(Paths::NotActive) + "/BackButton"));
  // Runs now, while the flow is built, not at the refusal. So the callback may capture the
  // caller's locals by reference, but the steps it adds must own what they use.
  signInAgain(branch);
  for (StepPtr& step : branch.Steps) flow.Then(Allowing(OnlyIf(asked, std::move(step)), allowed));
}

}  // namespace rask::play::login
