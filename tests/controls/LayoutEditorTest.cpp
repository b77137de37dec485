/*
 * These tests take the touch-control editor through first start, selection, dragging, saving,
 * reset and a later visit. At the start the stored number PreferenceToggle decides what is shown:
 * 0 the defaults, 1 the saved layout, and anything else leaves the controls as they are. Once a
 * control is pressed it follows the sliders frame by frame, so a test changes something, runs a
 * frame and then looks. A save keeps four values per control: size as a factor of the default
 * width, opacity, and the two coordinates of its position.
 */
#include <gtest/gtest.h>

#include "ControlsFixture.h"
#include "controls/ControlLayout.h"
#include "controls/CustomControlGameManager.h"
#include "platform/engine/ui/UIDriver.h"

namespace rask::testing {
namespace {

using engine::Vector2;

const std::vector<AuthoredControl> Controls = {{"Fire", {100.0F, 100.0F}, {200.0F, -150.0F}},
                                               {"Jump", {80.0F, 80.0F}, {-200.0F, -150.0F}}};

// Writes the four values of one control but not PreferenceToggle; the calling test sets that
// itself. A failing ASSERT_TRUE leaves this function, not the test that called it.
void SaveLayout(storage::KeyValueStore& store, const std::string& name, float size, float transp,
                Vector2 at) {
  ASSERT_TRUE(store.SetFloat(ControlLayout::SizeKey(name), size));
  ASSERT_TRUE(store.SetFloat(ControlLayout::TranspKey(name), transp));
  ASSERT_TRUE(store.SetFloat(ControlLayout::XKey(name), at.x));
  ASSERT_TRUE(store.SetFloat(ControlLayout::YKey(name), at.y));
}

TEST_F(ControlsTest, TheFirstVisitShowsEveryControlAtItsDefaults) {
  BuildEditor(Controls);
  // Authored away from its defaults: the start puts it back.
  RectOf("Canvas/Panel/Fire").SetSizeDelta({10.0F, 10.0F});
  Frame();
  EXPECT_EQ(RectOf("Canvas/Panel/Fire").SizeDelta(), Vector2(100.0F, 100.0F));
  EXPECT_EQ(RectOf("Canvas/Panel/Fire").AnchoredPosition(), Vector2(200.0F, -150.0F));
  EXPECT_FLOAT_EQ(AlphaOf("Canvas/Panel/Fire"), 1.0F);
  // The line is logged once per control, hence 2, and the number after the colon is the value of
  // PreferenceToggle.
  EXPECT_EQ(LinesWith("Checkpoint 4: 0"), 2U);
  EXPECT_EQ(customizer->Buttons.size(), 2U);
}

TEST_F(ControlsTest, TheSliderLabelsShowTruncatedPercentages) {
  struct Case {
    float Value;
    const char* Shown;
  };
  // The fraction is dropped, not rounded: 0.999 is 99.9 percent and shows as 99%, 0.555 shows as
  // 55%.
  for (const Case& c : {Case{0.999F, "99%"}, Case{1.0F, "100%"}, Case{0.555F, "55%"}, Case{1.5F, "150%"}}) {
    EXPECT_EQ(UICustomizer::PercentText(c.Value), c.Shown) << c.Value;
  }
  BuildEditor(Controls);
  Frame();
  customizer->Size.Get()->SetValue(0.999F);
  customizer->Transparency.Get()->SetValue(0.555F);
  Frame();
  EXPECT_EQ(customizer->SizeText.Get()->GetText(), "99%");
  EXPECT_EQ(customizer->TransText.Get()->GetText(), "55%");
}

TEST_F(ControlsTest, PressingAControlMovesTheSlidersToItAndLeavesItAsItWas) {
  BuildEditor(Controls);
  Frame();
  auto& fire = RectOf("Canvas/Panel/Fire");
  // Size and opacity are changed behind the sliders' back, which still stand at 1. Pressing has to
  // move the sliders to 150 / 100 = 1.5 and 0.4.
  fire.SetSizeDelta({150.0F, 150.0F});
  engine.Find("Canvas/Panel/Fire")->GetComponent<engine::ui::CanvasGroup>()->SetAlpha(0.4F);
  ASSERT_TRUE(engine::ui::Click(*engine.Find("Canvas/Panel/Fire")));
  // With sliders still at their old value, the control would jump back to 100 on one of these
  // frames.
  Frame(2);
  EXPECT_FLOAT_EQ(customizer->Size.Get()->Value(), 1.5F);
  EXPECT_FLOAT_EQ(customizer->Transparency.Get()->Value(), 0.4F);
  EXPECT_EQ(fire.SizeDelta(), Vector2(150.0F, 150.0F));
  EXPECT_FLOAT_EQ(AlphaOf("Canvas/Panel/Fire"), 0.4F);
  // From then on the selected control follows the sliders.
  customizer->Size.Get()->SetValue(2.0F);
  Frame();
  // The factor applies to the default size, 2.0 x 100, and not to the current 150.
  EXPECT_EQ(fire.SizeDelta(), Vector2(200.0F, 200.0F));
}

TEST_F(ControlsTest, SaveWritesFourKeysPerControlAndTheFlagWithTheWidthRatio) {
  BuildEditor(Controls);
  Frame();
  // Height changed by other means: only the width enters the factor.
  RectOf("Canvas/Panel/Fire").SetSizeDelta({125.0F, 40.0F});
  RectOf("Canvas/Panel/Fire").SetAnchoredPosition({-50.0F, 20.0F});
  engine.Find("Canvas/Panel/Jump")->GetComponent<engine::ui::CanvasGroup>()->SetAlpha(0.5F);
  // Forgets what was written so far, so the comparison below also catches a key too many.
  written.clear();
  customizer->SaveDate();
  const std::set<std::string> expected = {"Firesize",   "Firetransp", "Firex", "Firey",           "Jumpsize",
                                          "Jumptransp", "Jumpx",      "Jumpy", "PreferenceToggle"};
  EXPECT_EQ(written, expected);
  // 125 / 100 = 1.25; the height of 40 would have given 0.4.
  EXPECT_FLOAT_EQ(Store().GetFloat("Firesize"), 1.25F);
  EXPECT_FLOAT_EQ(Store().GetFloat("Firex"), -50.0F);
  EXPECT_FLOAT_EQ(Store().GetFloat("Firey"), 20.0F);
  EXPECT_FLOAT_EQ(Store().GetFloat("Jumptransp"), 0.5F);
  EXPECT_EQ(Store().GetInt("PreferenceToggle"), 1);
  EXPECT_EQ(LinesWith("Set Preference after Save: 1"), 2U);
}

TEST_F(ControlsTest, AControlDraggedPastTheRightEdgeRestsOnIt) {
  BuildEditor(Controls);
  Frame();
  auto& fire = RectOf("Canvas/Panel/Fire");
  // The target at x = 1000 lies outside the 800 wide screen. With a width of 100, half of it is
  // 50, so the centre comes to rest at 750.
  engine::ui::Drag(engine, engine::ui::ScreenCenter(fire), {1000.0F, 300.0F});
  Frame();
  const Vector2 pivot = engine::ui::RectTransformUtility::WorldToScreenPoint(fire.Position());
  EXPECT_FLOAT_EQ(pivot.x, 800.0F - 50.0F);
  EXPECT_FLOAT_EQ(pivot.y, 300.0F);
  // Dropped below the bottom edge too: pulled up by the next frame.
  engine::ui::Drag(engine, engine::ui::ScreenCenter(fire), {400.0F, -200.0F});
  // The position is corrected as part of a frame, so it is read after one.
  Frame();
  // Half the height of 100, measured from the bottom edge at 0.
  EXPECT_FLOAT_EQ(engine::ui::RectTransformUtility::WorldToScreenPoint(fire.Position()).y, 50.0F);
}

TEST_F(ControlsTest, ResetShowsTheDefaultsKeepsTheSlidersThereAndWritesNothing) {
  BuildEditor(Controls);
  Frame();
  // Pressing selects the control; without it the slider changes below would not reach it.
  ASSERT_TRUE(engine::ui::Click(*engine.Find("Canvas/Panel/Fire")));
  customizer->Size.Get()->SetValue(1.5F);
  customizer->Transparency.Get()->SetValue(0.3F);
  // The control takes on the slider values during this frame, and the save reads them from the
  // control.
  Frame();
  customizer->SaveDate();
  // Emptied after the save, so any key found later was written by the reset.
  written.clear();
  customizer->ResetData();
  Frame(2);
  // The sliders went back with the control: the next frames keep it at its defaults.
  EXPECT_EQ(RectOf("Canvas/Panel/Fire").SizeDelta(), Vector2(100.0F, 100.0F));
  EXPECT_FLOAT_EQ(AlphaOf("Canvas/Panel/Fire"), 1.0F);
  EXPECT_EQ(customizer->SizeText.Get()->GetText(), "100%");
  EXPECT_TRUE(written.empty());

  // Leaving and coming back shows the last saved layout.
  ASSERT_TRUE(engine.GetScenes().Register(8, "Editor", [this](engine::Engine&) { BuildEditor(Controls); }));
  ASSERT_TRUE(engine.GetScenes().LoadScene(8));
  Frame();
  // The saved factor 1.5 times the default of 100: the reset did not touch the stored layout.
  EXPECT_EQ(RectOf("Canvas/Panel/Fire").SizeDelta(), Vector2(150.0F, 150.0F));
  EXPECT_FLOAT_EQ(AlphaOf("Canvas/Panel/Fire"), 0.3F);
  EXPECT_EQ(LinesWith("Checkpoint 3: 1"), 2U);
}

TEST_F(ControlsTest, AFlagOtherThanZeroOrOneAppliesNeitherLayout) {
  ASSERT_TRUE(Store().SetInt("PreferenceToggle", 2));
  // A complete saved layout is present, so leaving it unused can only be due to the flag.
  SaveLayout(Store(), "Fire", 2.0F, 0.2F, {0.0F, 0.0F});
  BuildEditor(Controls);
  // 60 is neither the default of 100 nor the saved 2.0 x 100, so the check below can tell all
  // three outcomes apart.
  RectOf("Canvas/Panel/Fire").SetSizeDelta({60.0F, 60.0F});
  Frame();
  EXPECT_EQ(RectOf("Canvas/Panel/Fire").SizeDelta(), Vector2(60.0F, 60.0F));
  EXPECT_FLOAT_EQ(AlphaOf("Canvas/Panel/Fire"), 1.0F);
  EXPECT_EQ(LinesWith("Checkpoint"), 0U);
}

TEST_F(ControlsTest, AControlWithoutSavedKeysKeepsItsDefaultsWithOneWarning) {
  ASSERT_TRUE(Store().SetInt("PreferenceToggle", 1));
  SaveLayout(Store(), "Fire", 1.5F, 0.5F, {10.0F, 20.0F});
  BuildEditor(Controls);  // Jump was added after the Save
  // Three frames show that the warning comes once and is not repeated with each frame.
  Frame(3);
  EXPECT_EQ(RectOf("Canvas/Panel/Jump").SizeDelta(), Vector2(80.0F, 80.0F));
  EXPECT_FLOAT_EQ(AlphaOf("Canvas/Panel/Jump"), 1.0F);
  EXPECT_EQ(RectOf("Canvas/Panel/Jump").AnchoredPosition(), Vector2(-200.0F, -150.0F));
  EXPECT_EQ(LinesWith(ControlLayout::MissingLayoutWarning("Jump")), 1U);
  // The control that does have saved values still gets them: 1.5 x 100.
  EXPECT_EQ(RectOf("Canvas/Panel/Fire").SizeDelta(), Vector2(150.0F, 150.0F));
}

TEST_F(ControlsTest, ADefaultWidthOfZeroSavesASizeOfOne) {
  // With a default width of 0 the factor would be a division by zero, so 1 is stored in its place
  // and a warning is logged.
  BuildEditor({{"Broken", {0.0F, 50.0F}, {0.0F, -100.0F}}});
  Frame();
  customizer->SaveDate();
  EXPECT_FLOAT_EQ(Store().GetFloat("Brokensize"), 1.0F);
  EXPECT_EQ(LinesWith(UIDrag::ZeroWidthWarning), 1U);
}

TEST_F(ControlsTest, TheEditorIsReachedAndLeftByBuildIndex) {
  ASSERT_TRUE(engine.GetScenes().Register(1, "Menu", [](engine::Engine& e) { e.CreateGameObject("Menu"); }));
  ASSERT_TRUE(
      engine.GetScenes().Register(8, "Editor", [](engine::Engine& e) { e.CreateGameObject("Editor"); }));
  auto& manager = engine.CreateGameObject("Manager").AddComponent<CustomControlGameManager>();
  manager.LoadCustomizableControlScene();
  // The scene change is checked after a frame, not right after the request for it.
  Frame();
  EXPECT_EQ(engine.GetScenes().ActiveScene().BuildIndex, 8);
  engine.Find("Editor")->AddComponent<CustomControlGameManager>().LoadMainMenu();
  Frame();
  EXPECT_EQ(engine.GetScenes().ActiveScene().BuildIndex, 1);
}

}  // namespace
}  // namespace rask::testing
