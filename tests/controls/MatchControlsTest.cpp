/*
 * Builds a small match canvas in a test engine, puts saved values into the store where a case
 * needs them, runs a frame and reads back size, position and fade. The layout cases depend on that
 * order: stored keys must be there before BuildMatch, since the preference flag is already
 * rewritten when it returns, while sizes and positions are read after Frame. The remaining cases
 * press through an inactive element, hand pointer positions straight to a joystick and check that
 * a disabled canvas comes on at start.
 */
#include <gtest/gtest.h>

#include <limits>

#include "ControlsFixture.h"
#include "controls/CanvasHandler.h"
#include "controls/ControlLayout.h"
#include "controls/FixedJoystick.h"
#include "controls/IgnoreUiRaycastWhenInactive.h"
#include "controls/LoadControlPreferences.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/UIDriver.h"

namespace rask::testing {
namespace {

using engine::Vector2;

class MatchControlsTest : public ControlsTest {
 protected:
  // A match control "Fire" of its own default size (200 x 100), with a child
  // that has a group fade of its own, and a second control "Jump".
  void BuildMatch() {
    // The batch stays open until BuildMatch returns, so it spans the creation of both controls and
    // the setting of their default fields.
    engine::Engine::BuildBatch batch(engine);
    canvas = &engine::ui::CreateCanvas(engine, "Match");
    Control("Fire", {200.0F, 100.0F}, {250.0F, -200.0F});
    engine::GameObject& glow = engine::ui::CreateUIObject(engine, "Glow", *engine.Find("Match/Fire"));
    glow.AddComponent<engine::ui::CanvasGroup>();
    Control("Jump", {80.0F, 80.0F}, {-250.0F, -200.0F});
  }

  void Control(const char* name, Vector2 size, Vector2 at) {
    // The object starts at size 1 x 1 and position 0, 0, which are no control's defaults here, so
    // a later 200 x 100 or 80 x 80 shows that the preferences component wrote it.
    engine::GameObject& object =
        engine::ui::CreateUIObject(engine, name, *canvas, {1.0F, 1.0F}, {0.0F, 0.0F});
    object.AddComponent<engine::ui::Image>();
    object.AddComponent<engine::ui::CanvasGroup>();
    auto& preferences = object.AddComponent<LoadControlPreferences>();
    preferences.DefaultSize = size;
    preferences.DefaultPos = at;
  }

  // Null until BuildMatch has run; Control and the tests that add more objects dereference it
  // without a check.
  engine::GameObject* canvas = nullptr;
};

TEST_F(MatchControlsTest, AFreshInstallWritesTheFlagAndUsesTheDefaults) {
  BuildMatch();
  // Read before any Frame, so the flag has to be written while the objects are built and not
  // during the first frame.
  EXPECT_TRUE(Store().HasKey("PreferenceToggle"));
  EXPECT_EQ(Store().GetInt("PreferenceToggle"), 0);
  Frame();
  EXPECT_EQ(RectOf("Match/Fire").SizeDelta(), Vector2(200.0F, 100.0F));
  EXPECT_EQ(RectOf("Match/Fire").AnchoredPosition(), Vector2(250.0F, -200.0F));
  EXPECT_FLOAT_EQ(AlphaOf("Match/Fire/Glow"), 1.0F);
  EXPECT_EQ(LinesWith("Checkpoint 2: 0"), 2U);
}

TEST_F(MatchControlsTest, AFlagLeftAtSevenBecomesZeroBeforeAnyStart) {
  ASSERT_TRUE(Store().SetInt("PreferenceToggle", 7));
  // If the saved layout were used, this factor would make Fire 600 x 300; the expected 200 x 100
  // shows that the reset flag selects the defaults although a size is stored.
  ASSERT_TRUE(Store().SetFloat("Firesize", 3.0F));
  BuildMatch();
  EXPECT_EQ(Store().GetInt("PreferenceToggle"), 0);
  Frame();
  EXPECT_EQ(RectOf("Match/Fire").SizeDelta(), Vector2(200.0F, 100.0F));
  EXPECT_EQ(LinesWith("PreferenceToggle: 7"), 1U) << "the second control already reads 0";
}

TEST_F(MatchControlsTest, TheSavedLayoutScalesTheMatchControlsOwnDefaultSize) {
  ASSERT_TRUE(Store().SetInt("PreferenceToggle", 1));
  // The size is a factor: 1.5 times the default 200 x 100 gives 300 x 150. The position is
  // absolute: -120, 80 replaces the default 250, -200 and is not added to it.
  ASSERT_TRUE(Store().SetFloat("Firesize", 1.5F));
  ASSERT_TRUE(Store().SetFloat("Firetransp", 0.5F));
  ASSERT_TRUE(Store().SetFloat("Firex", -120.0F));
  ASSERT_TRUE(Store().SetFloat("Firey", 80.0F));
  BuildMatch();
  // Drops what the setup recorded, so that the emptiness check at the end covers just the frame
  // that applies the layout.
  written.clear();
  Frame();
  EXPECT_EQ(RectOf("Match/Fire").SizeDelta(), Vector2(300.0F, 150.0F));
  EXPECT_FLOAT_EQ(AlphaOf("Match/Fire"), 0.5F);
  EXPECT_FLOAT_EQ(AlphaOf("Match/Fire/Glow"), 0.5F);
  EXPECT_EQ(RectOf("Match/Fire").AnchoredPosition(), Vector2(-120.0F, 80.0F));
  EXPECT_EQ(LinesWith("Checkpoint 1: 1"), 2U);
  // Jump has no keys (never saved, or renamed): its defaults, with a warning, not size 0.
  EXPECT_EQ(RectOf("Match/Jump").SizeDelta(), Vector2(80.0F, 80.0F));
  EXPECT_FLOAT_EQ(AlphaOf("Match/Jump"), 1.0F);
  // One warning stands for the whole control, although its size, fade, x and y keys are all
  // absent.
  EXPECT_EQ(LinesWith(ControlLayout::MissingLayoutWarning("Jump")), 1U);
  EXPECT_TRUE(written.empty()) << "the stored layout stays as it is";
}

TEST_F(MatchControlsTest, AKeyHoldingNoNumberCountsAsMissing) {
  ASSERT_TRUE(Store().SetInt("PreferenceToggle", 1));
  for (const char* name : {"Fire", "Jump"}) {
    // The four keys exist for both controls, so the values alone make the layout count as missing.
    // The good x of 0 is discarded along with the infinite y: Jump returns to -250, -200 and not
    // to 0, -200.
    ASSERT_TRUE(Store().SetFloat(ControlLayout::SizeKey(name), std::numeric_limits<float>::quiet_NaN()));
    ASSERT_TRUE(Store().SetFloat(ControlLayout::TranspKey(name), 1.0F));
    ASSERT_TRUE(Store().SetFloat(ControlLayout::XKey(name), 0.0F));
    ASSERT_TRUE(Store().SetFloat(ControlLayout::YKey(name), std::numeric_limits<float>::infinity()));
  }
  BuildMatch();
  Frame();
  EXPECT_EQ(RectOf("Match/Fire").SizeDelta(), Vector2(200.0F, 100.0F));
  EXPECT_EQ(RectOf("Match/Jump").AnchoredPosition(), Vector2(-250.0F, -200.0F));
}

TEST_F(MatchControlsTest, AnInactiveElementLetsTheTouchThroughToWhatLiesBelow) {
  BuildMatch();
  Frame();
  auto& below = engine.Find("Match/Jump")->AddComponent<engine::ui::Button>();
  int pressed = 0;
  below.onClick.AddListener([&pressed] { ++pressed; });
  // Hint has the same position as Jump and is larger, 200 x 200 against 80 x 80, so a press at
  // Jump's centre falls within both.
  engine::GameObject& hint =
      engine::ui::CreateUIObject(engine, "Hint", *canvas, {200.0F, 200.0F}, {-250.0F, -200.0F});
  hint.AddComponent<engine::ui::Image>();
  auto& filter = hint.AddComponent<IgnoreUiRaycastWhenInactive>();
  hint.AddComponent<engine::ui::Button>();
  // The same point is asked about before and after the object is switched off, so the answer can
  // depend on the active state alone.
  EXPECT_TRUE(filter.IsRaycastLocationValid({0.0F, 0.0F}));
  hint.SetActive(false);
  EXPECT_FALSE(filter.IsRaycastLocationValid({0.0F, 0.0F}));
  engine::ui::PressAt(engine, engine::ui::ScreenCenter(RectOf("Match/Jump")));
  EXPECT_EQ(pressed, 1);
}

TEST_F(MatchControlsTest, TheFixedJoystickPointsTowardsTheTouchWithinItsRange) {
  BuildMatch();
  engine::GameObject& base =
      engine::ui::CreateUIObject(engine, "Stick", *canvas, {200.0F, 200.0F}, {0.0F, 0.0F});
  base.AddComponent<engine::ui::Image>();
  engine::GameObject& handle = engine::ui::CreateUIObject(engine, "Handle", base, {60.0F, 60.0F});
  auto& stick = base.AddComponent<FixedJoystick>();
  stick.Background = &base;
  stick.Handle = &handle;
  stick.SetDeadZone(0.2F);
  Frame();
  // The stick lies at 0, 0 on the canvas, and this is the same point in pointer coordinates; the
  // offsets below are measured from it.
  const Vector2 centre{400.0F, 300.0F};
  engine::ui::PointerEventData data;
  // The range is half of the 200 wide background, 100, so 50 to the right reads as 0.5 and the
  // handle moves by the same 50.
  data.Position = centre + Vector2{50.0F, 0.0F};
  stick.OnPointerDown(data);
  EXPECT_FLOAT_EQ(stick.Horizontal(), 0.5F);
  EXPECT_FLOAT_EQ(stick.Vertical(), 0.0F);
  EXPECT_EQ(engine::ui::GetRect(handle)->AnchoredPosition(), Vector2(50.0F, 0.0F));
  data.Position = centre + Vector2{0.0F, 400.0F};  // far outside: length 1
  stick.OnDrag(data);
  // 400 of 100 would be 4; the direction is cut to length 1.
  EXPECT_FLOAT_EQ(stick.Vertical(), 1.0F);
  data.Position = centre + Vector2{10.0F, 10.0F};  // inside the dead zone
  stick.OnDrag(data);
  // An offset of 10 of 100 on both axes has a length of about 0.14, below the dead zone of 0.2, so
  // both axes read zero.
  EXPECT_EQ(stick.Direction(), Vector2(0.0F, 0.0F));
  stick.OnPointerUp(data);
  EXPECT_EQ(engine::ui::GetRect(handle)->AnchoredPosition(), Vector2(0.0F, 0.0F));
}

TEST_F(MatchControlsTest, TheCanvasHandlerSwitchesItsCanvasOnAtStart) {
  engine::GameObject& editor = engine::ui::CreateCanvas(engine, "Editor");
  // Were the canvas still enabled here, the check after the frame would pass without the handler
  // doing anything.
  editor.GetComponent<engine::ui::Canvas>()->SetEnabled(false);
  editor.AddComponent<CanvasHandler>();
  Frame();
  EXPECT_TRUE(editor.GetComponent<engine::ui::Canvas>()->Enabled());
}

}  // namespace
}  // namespace rask::testing
