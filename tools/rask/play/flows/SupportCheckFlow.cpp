// The support panel shows the open ticket again at a later sign-in.

#include "game/lobby/SupportPanel.h"
#include "tools/rask/play/Steps.h"
#include "tools/rask/play/flows/Flows.h"
#include "tools/rask/play/flows/LoginSteps.h"

namespace rask::play {

Flow SupportCheckFlow() {
  Flow flow("support-check");
  // The sign-in asked for the open ticket; its text is back, unanswered.
  flow.Then(WaitForText(SupportPath(SupportPanelPaths::Message), SupportTicketText(), login::ServerWait));
  flow.Then(WaitForText(SupportPath(SupportPanelPaths::Reply), "AWAITING FOR REPLY..."));
  return flow;
}

}  // namespace rask::play
