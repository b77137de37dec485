/*
 * Maps a device type to a string literal, which callers must not free; values outside the enum
 * give "Unknown".
 */
#include "platform/engine/Device.h"

namespace rask::engine {

const char* DeviceTypeName(DeviceType type) {
  switch (type) {
    case DeviceType::Handheld:
      return "Handheld";
    case DeviceType::Console:
      return "Console";
    case DeviceType::Desktop:
      return "Desktop";
    case DeviceType::Unknown:
      return "Unknown";
  }
  return "Unknown";
}

}  // namespace rask::engine
