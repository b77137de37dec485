#pragma once
// A seedable source of uniform random numbers. Each engine owns one, so two
// game processes stepped side by side never share a sequence, and a test that
// seeds it gets the same numbers on every machine and compiler (the generator
// and the range reduction are our own, not the standard library's
// implementation-defined distributions).

#include <array>
#include <cstdint>

namespace rask::engine {

class Random {
 public:
  // Seeded with a fixed default, so an unseeded generator is still repeatable.
  Random();
  explicit Random(std::uint64_t seed);

  // Restarts the sequence from seed.
  void InitState(std::uint64_t seed);
  // A seed drawn from the system clock and the address of a local, for
  // callers that want a different sequence on every run.
  static std::uint64_t ClockSeed();

  // Uniform integer in [min, max): max itself is never returned. An empty or
  // inverted range (max <= min) returns min.
  int Range(int min, int max);
  // Uniform float in [min, max]; min > max is allowed and swaps the ends.
  float Range(float min, float max);
  // Uniform float in [0, 1).
  float Value();
  // The next raw 64 bits.
  std::uint64_t Next();

 private:
  std::array<std::uint64_t, 4> state{};
};

}  // namespace rask::engine
