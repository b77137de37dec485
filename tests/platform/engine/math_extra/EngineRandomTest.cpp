/*
 * Checks that the random generator belongs to an engine instance: equal seeds give two engines
 * equal draws, and seeding again restarts the sequence.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/math_extra/EngineRandom.h"

namespace rask::engine {
namespace {

std::vector<int> Draws(Engine& engine) {
  std::vector<int> draws;
  // Sixteen draws out of 1000 values make a chance match between different seeds practically
  // impossible.
  for (int i = 0; i < 16; ++i) draws.push_back(RandomOf(engine).Range(0, 1000));
  return draws;
}

TEST(EngineRandom, EachEngineOwnsOneAndASeedRepeatsItsDraws) {
  Engine first;
  Engine second;
  SeedRandom(first, 7);
  SeedRandom(second, 7);
  const auto a = Draws(first);
  EXPECT_EQ(Draws(second), a) << "the same seed, the same draws";
  SeedRandom(second, 8);
  EXPECT_NE(Draws(second), a);
  SeedRandom(first, 7);
  EXPECT_EQ(Draws(first), a) << "seeding again restarts the sequence";
}

}  // namespace
}  // namespace rask::engine
