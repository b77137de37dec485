// The login scene's support panel: a ticket written while signed in.

#include "game/LoginScene.h"
#include "game/lobby/SupportPanel.h"
#include "tools/rask/play/Steps.h"
#include "tools/rask/play/flows/Flows.h"
#include "tools/rask/play/flows/LoginSteps.h"

namespace rask::play {

std::string SupportPath(const char* relative) {
  return std::string(LoginScenePaths::Canvas) + "/" + relative;
}

const char* SupportTicketTitle() { return "My clan list is empty"; }
const char* SupportTicketText() { return "Since this morning the clan window shows no clans at all."; }

Flow SupportTicketFlow() {
  Flow flow("support-ticket");
  // The panel slides in from the edge; typing waits until the field is
  // under the pointer.
  flow.Then(Press(SupportPath(SupportPanelPaths::ShowButton)));
  flow.Then(TypeInto(SupportPath(SupportPanelPaths::Title), SupportTicketTitle()));
  flow.Then(TypeInto(SupportPath(SupportPanelPaths::Content), SupportTicketText()));
  flow.Then(Press(SupportPath(SupportPanelPaths::SubmitButton)));
  flow.Then(login::AwaitStatus("Summited!"));
  flow.Then(WaitForText(SupportPath(SupportPanelPaths::Reply), "AWAITING FOR REPLY..."));
  flow.Then(Press(SupportPath(SupportPanelPaths::ShowButton)));
  return flow;
}

}  // namespace rask::play
