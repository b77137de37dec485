// The first-person view's roll, roll removal and impact pitch, frame by
// frame on a stepped engine.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/framework/ke_GameData.h"
#include "platform/framework/match/ke_EventHub.h"
#include "platform/framework/match/ke_MatchMenu.h"
#include "presentation/ke_CameraWiggle.h"
#include "support/SteppedEngineTest.h"

namespace rask::testing {
namespace {

using engine::Quaternion;

// Checks how a camera pivot's local rotation answers mouse movement and small impacts, frame by
// frame. MakePivot builds a pivot with a chosen smooth value, the input axis or the event hub
// drives it, and the tests read the rotation back whole or through PitchOf. A huge smooth settles
// the roll in one frame and a zero smooth leaves the impact pitch undisturbed, so either effect
// can be measured alone. The fixture's menu lets a test free the cursor.
constexpr float Tolerance = 1e-3F;

// For a turn about x alone, x is the sine and w the cosine of half the angle: 8 degrees gives
// about 0.0698 and 0.9976, and the result is 8 again.
float PitchOf(Quaternion q) { return 2.0F * std::atan2(q.x, q.w) * engine::Mathf::Rad2Deg; }

class CameraWiggleTest : public SteppedEngineTest {
 protected:
  CameraWiggleTest() {
    menu = &engine->CreateGameObject("MatchMenu").AddComponent<ke_MatchMenu>();
    Step();  // frames have a length from here on
  }

  ke_CameraWiggle& MakePivot(float smooth) {
    engine::Engine::BuildBatch batch(*engine);
    auto& wiggle = engine->CreateGameObject("CameraPivot").AddComponent<ke_CameraWiggle>();
    wiggle.smooth = smooth;
    return wiggle;
  }
  Quaternion Rotation(const ke_CameraWiggle& wiggle) const { return wiggle.GetTransform().LocalRotation(); }
  void Impact() { ke_EventHub::Of(*engine).OnSmallImpact.Invoke(); }

  ke_MatchMenu* menu = nullptr;
};

TEST_F(CameraWiggleTest, LookMovementRollsAgainstItClampedAndHalvedWhileAiming) {
  struct Case {
    float mouseX;
    bool aiming;
    float roll;
  };
  // A smooth this large makes one frame reach the target.
  auto& wiggle = MakePivot(1e6F);
  // The expected roll is -6 times the axis, clamped to 6 degrees and only then halved for aiming:
  // -2 gives 12, clamped to 6, halved to 3. Halving first would leave 6.
  for (const Case c : {Case{0.5F, false, -3.0F}, Case{-2.0F, false, 6.0F}, Case{0.5F, true, -1.5F},
                       Case{-2.0F, true, 3.0F}, Case{100.0F, false, -6.0F}}) {
    // Levels the pivot so that no roll from the previous row counts toward this one.
    wiggle.GetTransform().SetLocalRotation(Quaternion::Identity());
    engine->GetInput().SetAxis("Mouse X", c.mouseX);
    engine->GetInput().SetMouseButton(1, c.aiming);
    Step();
    EXPECT_TRUE(Approximately(Rotation(wiggle), Quaternion::Euler(0, 0, c.roll), Tolerance))
        << "Mouse X " << c.mouseX << (c.aiming ? " aiming" : "");
  }
}

TEST_F(CameraWiggleTest, TheRollEasesTowardItsTargetAtTheSmoothRate) {
  auto& wiggle = MakePivot(4.0F);
  engine->GetInput().SetAxis("Mouse X", 0.5F);
  Step();
  // One frame covers 4/60 of the way to -3 degrees, which is a roll of about -0.2.
  const Quaternion expected =
      Quaternion::Lerp(Quaternion::Identity(), Quaternion::Euler(0, 0, -3), Frame * 4.0F);
  EXPECT_TRUE(Approximately(Rotation(wiggle), expected, 1e-5F));
  // The next frame's removal clears the roll before the roll step leans again.
  Step();
  EXPECT_TRUE(Approximately(Rotation(wiggle), expected, 1e-5F));
}

TEST_F(CameraWiggleTest, WithTheCursorFreeLookingDoesNotRollAndTheRollIsRemoved) {
  auto& wiggle = MakePivot(1e6F);
  menu->OpenMenu(true);
  wiggle.GetTransform().SetLocalRotation(Quaternion::Euler(0, 0, 10));
  engine->GetInput().SetAxis("Mouse X", 1.0F);
  Step();
  // Compared without a tolerance: the roll has to be removed outright within one frame, not eased
  // away.
  EXPECT_EQ(Rotation(wiggle).z, 0.0F);
  EXPECT_TRUE(Approximately(Rotation(wiggle), Quaternion::Identity(), Tolerance));
}

TEST_F(CameraWiggleTest, AnImpactPitchesDownOverItsTimeAndLandsOnTheTarget) {
  auto& wiggle = MakePivot(0.0F);  // no roll step pulling back: the pitch alone
  Impact();
  EXPECT_NEAR(PitchOf(Rotation(wiggle)), 8.0F * Frame / 0.2F, Tolerance)
      << "first step in the impact's frame";
  std::vector<float> pitches;
  for (int i = 0; i < 20; ++i) {
    Step();
    pitches.push_back(PitchOf(Rotation(wiggle)));
  }
  // The pitch may hold or grow but not swing back; the small margin only absorbs rounding.
  for (std::size_t i = 1; i < pitches.size(); ++i) EXPECT_GE(pitches[i], pitches[i - 1] - 1e-5F);
  // Index 10 is the eleventh step after the impact's own, so twelve steps of 1/60 s make up the
  // 0.2 s.
  EXPECT_NEAR(pitches[10], 8.0F, Tolerance) << "0.2 s at 60 frames a second";
  EXPECT_NEAR(pitches.back(), 8.0F, 1e-4F);
  EXPECT_EQ(engine->TaskCount(), 0U);
}

TEST_F(CameraWiggleTest, ASecondImpactStartsFromTheHalfPitchAndAimsBeyondIt) {
  auto& wiggle = MakePivot(0.0F);
  Impact();
  Step(5);  // 0.1 s: six steps of twelve
  EXPECT_NEAR(PitchOf(Rotation(wiggle)), 4.0F, Tolerance);
  Impact();
  StepSeconds(0.5);
  // The second impact adds its 8 degrees to the 4 reached when it struck, giving 12 and not the 16
  // of two full impacts.
  EXPECT_NEAR(PitchOf(Rotation(wiggle)), 12.0F, Tolerance);
}

TEST_F(CameraWiggleTest, ADisabledPivotStartsNoImpact) {
  auto& wiggle = MakePivot(0.0F);
  wiggle.SetEnabled(false);
  Impact();
  Step();
  EXPECT_TRUE(Approximately(Rotation(wiggle), Quaternion::Identity()));
  // The event was still invoked, so a count of zero shows that the disabled pivot started no task
  // for it.
  EXPECT_EQ(engine->TaskCount(), 0U);
}

TEST_F(CameraWiggleTest, WithoutTheRollTheViewEasesBackLevelAfterImpacts) {
  struct Case {
    const char* why;
    bool wiggleSetting;
    bool menuOpen;
  };
  for (const Case c : {Case{"wiggle off", false, false}, Case{"menu open", true, true}}) {
    // Must be set before MakePivot, because the pivot reads the setting when it is enabled.
    ke_GameData::Of(*engine).CameraWiggle = c.wiggleSetting;
    menu->OpenMenu(c.menuOpen);
    auto& wiggle = MakePivot(4.0F);
    EXPECT_EQ(wiggle.wiggle, c.wiggleSetting) << "read from the game data when enabled";
    // The impacts come 0.3 s apart, longer than the 0.2 s one takes, so each finishes before the
    // next begins.
    for (int landing = 0; landing < 3; ++landing) {
      Impact();
      StepSeconds(0.3);
    }
    StepSeconds(3.0);
    EXPECT_LT(std::fabs(PitchOf(Rotation(wiggle))), 0.05F) << c.why;
    engine->Destroy(wiggle.GetGameObject());
    Step();
  }
}

TEST_F(CameraWiggleTest, AnImpactWithoutDurationLandsOnItsPitchAtOnce) {
  for (const float time : {0.0F, -1.0F, NAN}) {
    auto& wiggle = MakePivot(0.0F);
    // Changed after the pivot is built, so the duration has to be read when the impact arrives.
    wiggle.m_time = time;
    Impact();
    EXPECT_NEAR(PitchOf(Rotation(wiggle)), 8.0F, Tolerance) << time;
    EXPECT_EQ(engine->TaskCount(), 0U);
    Step();
    // A division by a zero or NaN duration would spread NaN through the rotation, and a later
    // frame would still carry it.
    EXPECT_FALSE(std::isnan(Rotation(wiggle).w));
    engine->Destroy(wiggle.GetGameObject());
    Step();
  }
}

}  // namespace
}  // namespace rask::testing
