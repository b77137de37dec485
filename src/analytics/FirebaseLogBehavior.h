#pragma once
// Sends one analytics event for a pressed button: the event
// "USER_INTERACTION_UI" with the panel and the button, the device's identity
// and its display size. One per scene; the scene's ClickDetectors find it.

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Device.h"
#include "platform/sdk/AnalyticsSdk.h"

namespace rask {

class FirebaseLogBehavior : public engine::Component {
 public:
  static constexpr const char* EventName = "USER_INTERACTION_UI";

  // Logs the event with the current engine's analytics service, then the
  // line "Event <panel>_<button> was logged.".
  void LogEventOfType(const std::string& panelName, const std::string& buttonName);
  // "Handheld", "Desktop", or "Unknown" for any other kind of device.
  std::string GetDeviceType() const;

  // The event's eight parameters, in the order the service receives them:
  // PANEL_NAME, BUTTON_NAME, DEVICE_TYPE, UNIQUE_DEVICE_ID, DEVICE_MODEL,
  // OPERATING_SYSTEM (texts), SYSTEM_HEIGHT, SYSTEM_WIDTH (64-bit integers,
  // the display's native size in pixels).
  static std::vector<sdk::AnalyticsParameter> EventParameters(const std::string& panelName,
                                                              const std::string& buttonName,
                                                              const engine::DeviceInfo& device);
  static const char* DeviceTypeText(engine::DeviceType type);
};

}  // namespace rask
