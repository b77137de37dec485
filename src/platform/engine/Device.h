#pragma once
// What the game may ask about the device it runs on, and the screen it draws
// to. Set once from the EngineConfig; a test or the demo gives each engine
// its own identifier.

#include <string>

namespace rask::engine {

enum class DeviceType { Unknown, Handheld, Console, Desktop };

struct DeviceInfo {
  std::string UniqueIdentifier = "00000000000000000000000000000000";
  std::string Model = "Headless";
  std::string OperatingSystem = "Linux";
  std::string Name = "headless";
  DeviceType Type = DeviceType::Handheld;
  // The display's native resolution in pixels.
  int DisplayWidth = 1920;
  int DisplayHeight = 1080;
  // The decimal separator of the device's culture, for numbers shown to the
  // player ("0.99" or "0,99").
  std::string DecimalSeparator = ".";
};

// The game's screen in pixels (what UI layout and raycasts use). Starts at the
// display's native size.
struct ScreenSize {
  int Width = 1920;
  int Height = 1080;
};

// "Handheld", "Console", "Desktop", "Unknown".
const char* DeviceTypeName(DeviceType type);

}  // namespace rask::engine
