#pragma once
// The feedback button's target: opens the game's feedback form in the
// device's browser.

#include <string>

#include "platform/engine/Component.h"

namespace rask {

class OpenGoogleform : public engine::Component {
 public:
  // Bound to the feedback button. Hands the configured form address
  // (OutreachSettings::FeedbackFormUrl) to the engine's open-URL and returns;
  // nothing is awaited or reported back. With no address configured nothing
  // opens and a warning is logged.
  void OpenGoogleForm();
};

}  // namespace rask
