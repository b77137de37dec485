#pragma once
// A camera shake preset, read by the framework's camera shaker; guns,
// explosions and the player's damage each refer to one. The defaults are
// those of a new preset.

#include <cstdint>

namespace rask {

struct ShakerPresent {
  float Duration = 0.4F;
  float amplitude = 1.0F;
  float frequency = 0.98F;
  std::int32_t octaves = 2;
  float persistance = 0.2F;
  float lacunarity = 20.0F;
  float burstFrequency = 0.5F;
  std::int32_t burstContrast = 2;
  float fadeInTime = 0.2F;
  float currentTime = 1.0F;
  float influence = 1.0F;
  bool starting = false;
};

}  // namespace rask
