#include "platform/engine/math_extra/Random.h"

#include <chrono>

namespace rask::engine {
namespace {

constexpr std::uint64_t kDefaultSeed = 0x5241534B5241534BULL;

std::uint64_t SplitMix(std::uint64_t& x) {
  x += 0x9E3779B97F4A7C15ULL;
  std::uint64_t z = x;
  z = (z ^ (z >> 30U)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27U)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31U);
}

std::uint64_t RotateLeft(std::uint64_t x, unsigned k) { return (x << k) | (x >> (64U - k)); }

}  // namespace

Random::Random() { InitState(kDefaultSeed); }

Random::Random(std::uint64_t seed) { InitState(seed); }

void Random::InitState(std::uint64_t seed) {
  // SplitMix spreads any seed, 0 included, over the whole state; an all-zero
  // xoshiro state would only ever produce zeros.
  for (auto& word : state) {
    word = SplitMix(seed);
  }
}

std::uint64_t Random::ClockSeed() {
  const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
  int local = 0;
  std::uint64_t mix = static_cast<std::uint64_t>(ticks) ^
                      static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&local));
  return SplitMix(mix);
}

// xoshiro256**: fast, small and statistically sound for games.
std::uint64_t Random::Next() {
  const std::uint64_t result = RotateLeft(state[1] * 5U, 7U) * 9U;
  const std::uint64_t t = state[1] << 17U;
  state[2] ^= state[0];
  state[3] ^= state[1];
  state[1] ^= state[2];
  state[0] ^= state[3];
  state[2] ^= t;
  state[3] = RotateLeft(state[3], 45U);
  return result;
}

int Random::Range(int min, int max) {
  if (max <= min) {
    return min;
  }
  const std::uint64_t span =
      static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - static_cast<std::int64_t>(min));
  // Rejecting the top sliver that does not fill a whole multiple of span
  // keeps every value equally likely.
  const std::uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
  std::uint64_t draw = Next();
  while (draw >= limit) {
    draw = Next();
  }
  return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(draw % span));
}

float Random::Value() {
  // The top 24 bits fill a float's mantissa exactly: 2^24 evenly spaced values in [0, 1).
  return static_cast<float>(Next() >> 40U) * 0x1.0p-24F;
}

float Random::Range(float min, float max) {
  // Inclusive at both ends: 24-bit steps over [0, 1].
  const float unit = static_cast<float>(Next() >> 40U) / static_cast<float>((1U << 24U) - 1U);
  return min + (max - min) * unit;
}

}  // namespace rask::engine
