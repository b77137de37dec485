/*
 * Checks the generator's repeatability, its range limits and the evenness of its integer draws.
 * Seeds are fixed, so even the statistical checks give the same outcome on each run of the same
 * generator.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <vector>

#include "platform/engine/math_extra/Random.h"

namespace rask::engine {
namespace {

std::vector<int> Draw(Random& random, int count) {
  std::vector<int> values;
  for (int i = 0; i < count; ++i) {
    values.push_back(random.Range(0, 1000));
  }
  return values;
}

TEST(RandomTest, SeedsMakeSequencesRepeatableAndDistinct) {
  Random a(42);
  Random b(42);
  Random c(43);
  const auto first = Draw(a, 32);
  EXPECT_EQ(first, Draw(b, 32));
  EXPECT_NE(first, Draw(c, 32));
  a.InitState(42);
  EXPECT_EQ(first, Draw(a, 32));
  Random zero(0);  // a zero seed must not produce a stuck generator
  // Two equal draws in a row would point to a state stuck at zero.
  EXPECT_NE(zero.Next(), zero.Next());
}

TEST(RandomTest, IntegerRangeExcludesMaxAndIsRoughlyUniform) {
  Random random(7);
  std::array<int, 6> counts{};
  constexpr int kDraws = 60000;
  for (int i = 0; i < kDraws; ++i) {
    const int v = random.Range(-3, 3);
    ASSERT_GE(v, -3);
    ASSERT_LT(v, 3);
    // Shifts -3..2 to the indexes 0..5; the upper bound 3 is excluded, so six bins are enough and
    // each expects 10000 draws.
    ++counts[static_cast<std::size_t>(v + 3)];
  }
  // Chi-square with 5 degrees of freedom; 20.5 is far beyond the 0.1% point.
  double chi = 0.0;
  for (const int n : counts) {
    const double d = n - kDraws / 6.0;
    chi += d * d / (kDraws / 6.0);
  }
  EXPECT_LT(chi, 20.5);
}

TEST(RandomTest, IntegerRangeEdges) {
  Random random(1);
  EXPECT_EQ(random.Range(5, 5), 5);
  // An empty or reversed integer range yields its first argument, unlike the float version, which
  // accepts its bounds in either order.
  EXPECT_EQ(random.Range(5, 2), 5);
  EXPECT_EQ(random.Range(9, 10), 9);
  for (int i = 0; i < 1000; ++i) {
    const int v = random.Range(INT_MIN, INT_MAX);  // the span does not fit an int
    EXPECT_LT(v, INT_MAX);
  }
}

TEST(RandomTest, FloatsStayInTheirRanges) {
  Random random(3);
  // Both start at the opposite end, so the final checks prove that the draws came close to 0 and
  // to 1.
  float low = 1.0F;
  float high = 0.0F;
  for (int i = 0; i < 20000; ++i) {
    const float v = random.Value();
    ASSERT_GE(v, 0.0F);
    ASSERT_LT(v, 1.0F);
    low = std::min(low, v);
    high = std::max(high, v);
    const float r = random.Range(-2.0F, 4.0F);
    ASSERT_GE(r, -2.0F);
    ASSERT_LE(r, 4.0F);
    const float swapped = random.Range(1.0F, -1.0F);
    ASSERT_GE(swapped, -1.0F);
    ASSERT_LE(swapped, 1.0F);
  }
  EXPECT_LT(low, 0.01F);
  EXPECT_GT(high, 0.99F);
}

}  // namespace
}  // namespace rask::engine
