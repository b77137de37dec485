#pragma once
// A new account on a server that asks for the e-mail address to be
// confirmed: the sign-in that follows the registration is refused as not
// active. A player with a mailbox opens the link mailed to them (a GET
// through the game's HTTP client, as a browser on the phone would), goes
// back and signs in again; without one the flow fails at once and says what
// the server or the run needs.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tools/rask/play/Mailbox.h"
#include "tools/rask/play/PlayerScript.h"
#include "tools/rask/play/PlayerSession.h"

namespace rask::play::login {

// Follows the steps that registered (and so started a sign-in): waits for the
// sign-in to succeed or to be refused as not active; on the refusal, opens
// the link mailed to account.Email, presses Back and adds `signInAgain`'s
// steps. The sign-in that ends it all is left to the caller (AwaitSignedIn).
// `allowed` refusals may show on the way (a taken name).
void ConfirmEmailWhenAsked(Flow& flow, const PlayerAccount& account, std::shared_ptr<Mailbox> mailbox,
                           const std::function<void(Flow&)>& signInAgain,
                           const std::vector<std::string>& allowed = {});

// Finds the newest message to address in the mailbox, opens its link and
// waits for the server's answer; fails on an answer other than 200.
StepPtr OpenMailedLink(std::string address, std::shared_ptr<Mailbox> mailbox,
                       double timeoutSeconds = Step::DefaultTimeout);

}  // namespace rask::play::login
