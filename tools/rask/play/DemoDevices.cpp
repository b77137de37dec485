/*
 * Draws one entry from a fixed table of models and copies it into a handheld device description.
 * The caller's generator is the only source of chance, so the draw also advances the state that
 * later draws use.
 */
#include "tools/rask/play/DemoDevices.h"

#include <array>

namespace rask::play {

namespace {

struct Model {
  const char* Name;
  const char* OperatingSystem;
  // Held in landscape, as the game is played: wider than high.
  int Width;
  int Height;
};

constexpr std::array<Model, 5> Models = {{
    {"Google Pixel 7", "Android OS 14 / API-34", 2400, 1080},
    {"samsung SM-G991B", "Android OS 13 / API-33", 2400, 1080},
    {"Xiaomi Redmi Note 10", "Android OS 12 / API-31", 2400, 1080},
    {"OnePlus 9", "Android OS 13 / API-33", 2400, 1080},
    {"samsung SM-T870", "Android OS 13 / API-33", 2560, 1600},
}};

}  // namespace

engine::DeviceInfo DemoDevice(std::mt19937_64& random) {
  // Both bounds are inclusive, hence the minus one: five models give 0 to 4.
  std::uniform_int_distribution<std::size_t> pick(0, Models.size() - 1);
  const Model& model = Models[pick(random)];
  engine::DeviceInfo device;
  device.Model = model.Name;
  device.OperatingSystem = model.OperatingSystem;
  device.Type = engine::DeviceType::Handheld;
  device.DisplayWidth = model.Width;
  device.DisplayHeight = model.Height;
  return device;
}

}  // namespace rask::play
