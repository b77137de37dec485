/*
 * Turns a button press into one analytics event: LogEventOfType reads the device description on
 * each call, EventParameters arranges it with the two names, and the result goes to the analytics
 * service before a log line is written.
 */
#include "analytics/FirebaseLogBehavior.h"

#include <cstdint>

#include "platform/engine/Engine.h"
#include "platform/sdk/Analytics.h"

namespace rask {

const char* FirebaseLogBehavior::DeviceTypeText(engine::DeviceType type) {
  switch (type) {
    case engine::DeviceType::Handheld:
      return "Handheld";
    case engine::DeviceType::Desktop:
      return "Desktop";
    // Both leave the switch for the shared fallback, as does a value outside the enum; with no
    // default label, compilers can warn when a new kind is added.
    case engine::DeviceType::Console:
    case engine::DeviceType::Unknown:
      break;
  }
  return "Unknown";
}

std::string FirebaseLogBehavior::GetDeviceType() const {
  return DeviceTypeText(GetEngine().GetDevice().Type);
}

std::vector<sdk::AnalyticsParameter> FirebaseLogBehavior::EventParameters(const std::string& panelName,
                                                                          const std::string& buttonName,
                                                                          const engine::DeviceInfo& device) {
  return {
      {"PANEL_NAME", panelName},
      {"BUTTON_NAME", buttonName},
      {"DEVICE_TYPE", std::string(DeviceTypeText(device.Type))},
      {"UNIQUE_DEVICE_ID", device.UniqueIdentifier},
      {"DEVICE_MODEL", device.Model},
      {"OPERATING_SYSTEM", device.OperatingSystem},
      {"SYSTEM_HEIGHT", static_cast<std::int64_t>(device.DisplayHeight)},
      {"SYSTEM_WIDTH", static_cast<std::int64_t>(device.DisplayWidth)},
  };
}

void FirebaseLogBehavior::LogEventOfType(const std::string& panelName, const std::string& buttonName) {
  engine::Engine& engine = GetEngine();
  sdk::Analytics(engine).LogEvent(EventName, EventParameters(panelName, buttonName, engine.GetDevice()));
  // Written once LogEvent returns, without checking for delivery; panel "Shop" and button "Buy"
  // give "Event Shop_Buy was logged."
  engine.GetLog().Info("Event " + panelName + "_" + buttonName + " was logged.");
}

}  // namespace rask
