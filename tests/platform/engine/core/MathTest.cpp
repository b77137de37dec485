/*
 * Pins down the conventions of the engine's math types with worked values, so that a change of
 * sign, axis order or handedness shows up. Rotations are checked mostly by the vector they
 * produce, since a quaternion and its negative describe the same turn. The rest covers limits:
 * clamped interpolation, zero vectors, opposite directions and colour text that cannot be parsed.
 */
#include <gtest/gtest.h>

#include "platform/engine/math/Color.h"
#include "platform/engine/math/Quaternion.h"

namespace rask::engine {
namespace {

// Prints the components on failure, because Approximately yields only true or false.
void ExpectQuat(Quaternion actual, Quaternion expected) {
  EXPECT_TRUE(Approximately(actual, expected))
      << actual.x << " " << actual.y << " " << actual.z << " " << actual.w;
}
void ExpectVec(Vector3 actual, Vector3 expected, float tolerance = 1e-3F) {
  EXPECT_TRUE(Approximately(actual, expected, tolerance)) << actual.x << " " << actual.y << " " << actual.z;
}

TEST(Quaternions, EulerTurnsAboutZThenXThenY) {
  // These three fix the signs: positive y turns forward to the right, positive x tips forward
  // down, and positive z lifts right to up.
  ExpectVec(Quaternion::Euler(0.0F, 90.0F, 0.0F) * Vector3::Forward(), Vector3::Right());
  ExpectVec(Quaternion::Euler(90.0F, 0.0F, 0.0F) * Vector3::Forward(), Vector3::Down());
  ExpectVec(Quaternion::Euler(0.0F, 0.0F, 90.0F) * Vector3::Right(), Vector3::Up());
  // Order: z, then x, then y applied to the vector.
  const Quaternion composed = Quaternion::AngleAxis(45.0F, Vector3::Up()) *
                              Quaternion::AngleAxis(30.0F, Vector3::Right()) *
                              Quaternion::AngleAxis(60.0F, Vector3::Forward());
  ExpectQuat(Quaternion::Euler(30.0F, 45.0F, 60.0F), composed);
  // Literal values catch an error that Euler and the AngleAxis product might share, which the
  // comparison above would miss.
  ExpectQuat(Quaternion::Euler(30.0F, 45.0F, 60.0F), {0.3919F, 0.2005F, 0.3604F, 0.8224F});
}

TEST(Quaternions, EulerAnglesRoundTrip) {
  struct Case {
    Vector3 In;
    Vector3 Out;
  };
  // Angles come back between 0 and 360, so -30 returns as 330 and -90 as 270.
  const Case cases[] = {
      {{30.0F, 45.0F, 60.0F}, {30.0F, 45.0F, 60.0F}}, {{-30.0F, 0.0F, 0.0F}, {330.0F, 0.0F, 0.0F}},
      {{0.0F, -90.0F, 0.0F}, {0.0F, 270.0F, 0.0F}},   {{10.0F, 200.0F, 350.0F}, {10.0F, 200.0F, 350.0F}},
      {{90.0F, 30.0F, 0.0F}, {90.0F, 30.0F, 0.0F}},  // straight down: all the turn in y
  };
  for (const Case& c : cases) {
    ExpectVec(Quaternion::Euler(c.In).EulerAngles(), c.Out, 0.05F);
  }
}

TEST(Quaternions, SlerpAndLerpAgainstKnownValues) {
  const Quaternion a = Quaternion::Identity();
  const Quaternion b = Quaternion::AngleAxis(90.0F, Vector3::Up());
  struct Case {
    float T;
    Quaternion Slerp;
    Quaternion Lerp;
  };
  // At a quarter, Slerp turns 22.5 degrees, so y is sin(11.25°) = 0.19509. Lerp blends the
  // components to y 0.17678 and w 0.92678, then divides by the length 0.94349, giving y 0.18737.
  // Halfway the two agree by symmetry.
  const Case cases[] = {
      {0.0F, a, a},
      {0.25F, {0.0F, 0.19509F, 0.0F, 0.98079F}, {0.0F, 0.18737F, 0.0F, 0.98229F}},
      {0.5F, {0.0F, 0.38268F, 0.0F, 0.92388F}, {0.0F, 0.38268F, 0.0F, 0.92388F}},
      {1.0F, b, b},
      {2.0F, b, b},  // clamped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.T);
    ExpectQuat(Quaternion::Slerp(a, b, c.T), c.Slerp);
    ExpectQuat(Quaternion::Lerp(a, b, c.T), c.Lerp);
  }
  // Shorter arc: -b is the same rotation as b.
  const Quaternion negB{-b.x, -b.y, -b.z, -b.w};
  // The dot product of a and negB is negative; without flipping one sign, the halfway point would
  // lie on the 270 degree way round.
  ExpectQuat(Quaternion::Slerp(a, negB, 0.5F), {0.0F, 0.38268F, 0.0F, 0.92388F});
  // Without clamping, a factor of 2 continues past b: 2 × 90 = 180 degrees.
  ExpectQuat(Quaternion::SlerpUnclamped(a, b, 2.0F), Quaternion::AngleAxis(180.0F, Vector3::Up()));
  EXPECT_NEAR(Quaternion::Angle(a, b), 90.0F, 1e-3F);
}

TEST(Quaternions, InverseLookAndFromTo) {
  const Quaternion q = Quaternion::Euler(20.0F, 70.0F, -15.0F);
  ExpectQuat(q * Quaternion::Inverse(q), Quaternion::Identity());
  ExpectVec(Quaternion::LookRotation(Vector3::Right()) * Vector3::Forward(), Vector3::Right());
  // A vertical direction is parallel to Vector3::Up(), so their cross product is zero and offers
  // no side axis.
  ExpectVec(Quaternion::LookRotation({0.0F, 1.0F, 0.0F}) * Vector3::Forward(), Vector3::Up());
  ExpectVec(Quaternion::FromToRotation(Vector3::Up(), Vector3::Back()) * Vector3::Up(), Vector3::Back());
  // Opposite vectors do not determine an axis, and any perpendicular one will do, so only the
  // turned vector is checked.
  ExpectVec(Quaternion::FromToRotation(Vector3::Up(), Vector3::Down()) * Vector3::Up(), Vector3::Down());
  ExpectQuat(Quaternion::AngleAxis(30.0F, Vector3::Zero()), Quaternion::Identity());
  float angle = 0.0F;
  Vector3 axis;
  // The axis has length 2 and comes back with length 1, so callers need not normalise it.
  Quaternion::AngleAxis(40.0F, {0.0F, 0.0F, 2.0F}).ToAngleAxis(angle, axis);
  EXPECT_NEAR(angle, 40.0F, 1e-3F);
  ExpectVec(axis, Vector3::Forward());
}

TEST(Vectors, BasicsAndDegenerateCases) {
  EXPECT_EQ(Vector3::Cross(Vector3::Right(), Vector3::Up()), Vector3::Forward());  // left-handed
  // A zero vector has no direction; the result stays zero instead of dividing by a zero length.
  EXPECT_EQ(Vector3::Zero().Normalized(), Vector3::Zero());
  EXPECT_EQ(Vector3::Lerp({0, 0, 0}, {10, 0, 0}, 1.5F), Vector3(10, 0, 0));
  EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {10, 0, 0}, 3.0F), Vector3(3, 0, 0));
  EXPECT_NEAR(Vector3::Angle(Vector3::Right(), Vector3::Up()), 90.0F, 1e-4F);
  EXPECT_EQ(Vector3::Angle(Vector3::Zero(), Vector3::Up()), 0.0F);
  // The short way crosses 360: from 350 to 10 is +20, not -340.
  EXPECT_NEAR(Mathf::DeltaAngle(350.0F, 10.0F), 20.0F, 1e-4F);
}

TEST(Colors, HtmlParsingAndBytes) {
  EXPECT_EQ(Color::FromHtml("#FF0000").Value(), Color::Red());
  // Four digits are refused. Three are accepted with each digit doubled, so 0f0 means 00ff00, and
  // eight carry alpha last.
  EXPECT_FALSE(Color::FromHtml("0f08"));
  EXPECT_TRUE(Approximately(Color::FromHtml("#0f0").Value(), Color::Green()));
  EXPECT_TRUE(Approximately(Color::FromHtml("00000080").Value(), Color(0, 0, 0, 128.0F / 255.0F)));
  EXPECT_FALSE(Color::FromHtml("#GG0000"));
  // Channels are clamped first, so 2 becomes 255 and -1 becomes 0. Then 0.5 × 255 = 127.5 rounds
  // up to 128.
  EXPECT_EQ(Color32::FromColor({2.0F, -1.0F, 0.5F, 1.0F}), (Color32{255, 0, 128, 255}));
  EXPECT_TRUE(
      Approximately(Color::Lerp(Color::Black(), Color::White(), 0.5F), Color(0.5F, 0.5F, 0.5F, 1.0F)));
}

}  // namespace
}  // namespace rask::engine
