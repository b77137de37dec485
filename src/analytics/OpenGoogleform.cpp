#include "analytics/OpenGoogleform.h"

#include "analytics/OutreachSettings.h"
#include "platform/engine/Engine.h"

namespace rask {

void OpenGoogleform::OpenGoogleForm() {
  engine::Engine& engine = GetEngine();
  std::string address = OutreachSettings::Load(engine).FeedbackFormUrl;
  if (address.empty()) {
    // An empty address would open a blank browser page; tell the deployer instead.
    engine.GetLog().Warning("Feedback form address is not configured (FeedbackFormUrl in Outreach)");
    return;
  }
  engine.OpenURL(std::move(address));
}

}  // namespace rask
