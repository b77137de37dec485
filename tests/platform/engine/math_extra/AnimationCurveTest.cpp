/*
 * Checks evaluation and key editing of a curve that interpolates between time-sorted keys with
 * cubic Hermite segments. Evaluation outside the keys holds the nearest end value, and awkward
 * input gives a defined result instead of an error. The expected numbers are worked out by hand
 * from the Hermite formula, so a change to tangent scaling or segment choice shows up here.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/engine/math_extra/AnimationCurve.h"

namespace rask::engine {
namespace {

TEST(AnimationCurveTest, DefaultEaseIsSmoothStepAndHoldsItsEnds) {
  const AnimationCurve ease = AnimationCurve::EaseInOut(0.0F, 0.0F, 1.0F, 1.0F);
  struct Case {
    float time;
    float expected;
  };
  // Flat tangents at both ends reduce the segment to 3t^2 - 2t^3: at 0.25 that is 0.1875 - 0.03125
  // = 0.15625. Times outside 0..1 take the value of the nearer end.
  for (const Case c : {Case{-5.0F, 0.0F}, Case{0.0F, 0.0F}, Case{0.25F, 0.15625F}, Case{0.5F, 0.5F},
                       Case{0.75F, 0.84375F}, Case{1.0F, 1.0F}, Case{1.2F, 1.0F}, Case{100.0F, 1.0F}}) {
    EXPECT_NEAR(ease.Evaluate(c.time), c.expected, 1e-6F) << "t=" << c.time;
  }
}

TEST(AnimationCurveTest, TangentsAreSlopesScaledBySegmentLength) {
  // Leaving (0, 0) with slope 1 over a segment of length 2, arriving flat at (2, 0):
  // at the middle the Hermite basis gives h10 * span * slope = 0.125 * 2 * 1.
  const AnimationCurve curve{Keyframe(0.0F, 0.0F, 0.0F, 1.0F), Keyframe(2.0F, 0.0F, 0.0F, 0.0F)};
  EXPECT_NEAR(curve.Evaluate(1.0F), 0.25F, 1e-6F);

  const AnimationCurve line = AnimationCurve::Linear(1.0F, 10.0F, 3.0F, 20.0F);
  // The slope is 10 over 2 units, so half a unit past the first key adds 2.5 to 10.
  EXPECT_NEAR(line.Evaluate(1.5F), 12.5F, 1e-5F);
  EXPECT_NEAR(line.Evaluate(2.0F), 15.0F, 1e-5F);
  EXPECT_FLOAT_EQ(line.Evaluate(0.0F), 10.0F);
  EXPECT_FLOAT_EQ(line.Evaluate(4.0F), 20.0F);
}

TEST(AnimationCurveTest, PicksTheSegmentAroundTheTimeAndPassesThroughKeys) {
  // Given out of order on purpose: the curve sorts its keys.
  const AnimationCurve curve{Keyframe(2.0F, 0.0F), Keyframe(0.0F, 0.0F), Keyframe(1.0F, 4.0F)};
  ASSERT_EQ(curve.Length(), 3U);
  EXPECT_FLOAT_EQ(curve.Keys()[1].Time, 1.0F);
  EXPECT_FLOAT_EQ(curve.Evaluate(1.0F), 4.0F);
  EXPECT_NEAR(curve.Evaluate(0.5F), 2.0F, 1e-6F);  // flat tangents: half way is half the rise
  EXPECT_NEAR(curve.Evaluate(1.5F), 2.0F, 1e-6F);
  EXPECT_NEAR(curve.Evaluate(0.25F), 4.0F * 0.15625F, 1e-6F);
}

TEST(AnimationCurveTest, DegenerateCurvesNeverFail) {
  // Without keys there is nothing to hold, and the result is zero; a single key makes the curve
  // constant.
  EXPECT_EQ(AnimationCurve().Evaluate(0.3F), 0.0F);
  const AnimationCurve single{Keyframe(1.0F, 7.0F)};
  EXPECT_EQ(single.Evaluate(-1.0F), 7.0F);
  EXPECT_EQ(single.Evaluate(9.0F), 7.0F);
  const AnimationCurve ease = AnimationCurve::EaseInOut(0.0F, 0.0F, 1.0F, 1.0F);
  // Comparisons with NaN are false, so a plain range check would not catch it; the expected result
  // is the first key's value.
  EXPECT_EQ(ease.Evaluate(std::numeric_limits<float>::quiet_NaN()), 0.0F);
  EXPECT_EQ(ease.Evaluate(std::numeric_limits<float>::infinity()), 1.0F);
  const float inf = std::numeric_limits<float>::infinity();
  // An infinite outgoing tangent turns the segment into a step: the left value holds right up to
  // the next key's time, and no infinity gets into the arithmetic.
  const AnimationCurve step{Keyframe(0.0F, 1.0F, 0.0F, inf), Keyframe(1.0F, 3.0F)};
  EXPECT_EQ(step.Evaluate(0.99F), 1.0F);
  EXPECT_EQ(step.Evaluate(1.0F), 3.0F);
}

TEST(AnimationCurveTest, KeyEditingKeepsTimeOrderAndRefusesDuplicates) {
  AnimationCurve curve = AnimationCurve::EaseInOut(0.0F, 0.0F, 1.0F, 1.0F);
  EXPECT_EQ(curve.AddKey(0.5F, 2.0F), 1);
  EXPECT_EQ(curve.AddKey(0.5F, 9.0F), -1);
  EXPECT_FLOAT_EQ(curve.Evaluate(0.5F), 2.0F);
  // Insertion returns the new key's index after sorting, so a key before the others gets 0 and
  // shifts the rest. The key at 0.5 is now at index 2.
  EXPECT_EQ(curve.AddKey(-1.0F, 5.0F), 0);
  EXPECT_FLOAT_EQ(curve.Evaluate(-3.0F), 5.0F);

  // Moving the key at 0.5 past the last one re-sorts it; onto an occupied time is refused.
  EXPECT_EQ(curve.MoveKey(2, Keyframe(3.0F, 8.0F)), 3);
  EXPECT_FLOAT_EQ(curve.Evaluate(10.0F), 8.0F);
  EXPECT_EQ(curve.MoveKey(0, Keyframe(1.0F, 0.0F)), -1);
  EXPECT_EQ(curve.MoveKey(9, Keyframe(4.0F, 0.0F)), -1);
  EXPECT_EQ(curve.Length(), 4U);

  EXPECT_TRUE(curve.RemoveKey(0));
  // Three keys are left after the first removal, so index 3 is already out of range.
  EXPECT_FALSE(curve.RemoveKey(3));
  EXPECT_FLOAT_EQ(curve.Evaluate(-3.0F), 0.0F);
}

}  // namespace
}  // namespace rask::engine
