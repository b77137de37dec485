#pragma once
// The random generator a game process owns: every draw of the game's code
// that should differ from run to run (a shuffled catalogue) takes its numbers
// here. It is seeded from the clock on first use unless the process was given
// a seed first, so a scripted run with a seed repeats its draws exactly.

#include <cstdint>

#include "platform/engine/math_extra/Random.h"

namespace rask::engine {

class Engine;

// The engine's generator, created on first use.
Random& RandomOf(Engine& engine);
// Restarts the engine's generator from seed (creating it if needed).
void SeedRandom(Engine& engine, std::uint64_t seed);

}  // namespace rask::engine
