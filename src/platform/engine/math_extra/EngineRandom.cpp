/*
 * Keeps one generator per engine in the engine's statics; seeding restarts that same object, so
 * references already handed out follow along.
 */
#include "platform/engine/math_extra/EngineRandom.h"

#include "platform/engine/Engine.h"

namespace rask::engine {

namespace {
struct EngineRandomState {
  Random Generator{Random::ClockSeed()};
};
}  // namespace

Random& RandomOf(Engine& engine) { return engine.Statics<EngineRandomState>().Generator; }

void SeedRandom(Engine& engine, std::uint64_t seed) { RandomOf(engine).InitState(seed); }

}  // namespace rask::engine
