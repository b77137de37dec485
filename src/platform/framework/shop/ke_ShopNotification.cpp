/*
 * Switches a message panel on and off, with one named timer for the delayed hide.
 */
#include "platform/framework/shop/ke_ShopNotification.h"

namespace rask {

// Does not touch a pending hide; calling HideAfter next gives the new message its own time.
void ke_ShopNotification::Show(std::string text) {
  if (auto* label = MessageText.Get()) label->SetText(std::move(text));
  if (auto* panel = Panel.Get()) panel->SetActive(true);
}

void ke_ShopNotification::HideAfter(float seconds) {
  // Cancelled before the test, so an immediate hide leaves no old timer behind either.
  CancelInvoke(HideTimer);
  if (seconds <= 0.0F) {
    Hide();
    return;
  }
  Invoke(HideTimer, seconds, [this] { Hide(); });
}

void ke_ShopNotification::Hide() {
  if (auto* panel = Panel.Get()) panel->SetActive(false);
}

bool ke_ShopNotification::IsShown() const {
  const auto* panel = Panel.Get();
  return panel != nullptr && panel->ActiveInHierarchy();
}

std::string ke_ShopNotification::Text() const {
  const auto* label = MessageText.Get();
  return label != nullptr ? label->GetText() : std::string();
}

}  // namespace rask
