// The layout editor as a player reaches it: the lobby's Controls button, the
// editor's drag, sliders, Save, Reset and Back, and the next match's touch
// controls; and the analytics event of each press on the way.

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "controls/ControlLayout.h"
#include "game/controls/ControlEditorScene.h"
#include "game/controls/TouchControlSet.h"
#include "game/lobby/GameScenesFixture.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/UIDriver.h"
#include "platform/engine/ui/UIFactory.h"
#include "platform/sdk/Analytics.h"

namespace rask::testing {
namespace {

using engine::Vector2;

class ControlEditorSceneTest : public GameScenesTest {
 protected:
  ControlEditorSceneTest() { EXPECT_TRUE(RegisterControlEditorScene(*engine)); }

  // RectAt and AlphaAt dereference what they look up, so the path must name an object that exists
  // at the moment of the call and has the component.
  engine::ui::RectTransform& RectAt(const std::string& path) { return *engine::ui::GetRect(*Find(path)); }
  float AlphaAt(const std::string& path) {
    return Find(path)->GetComponent<engine::ui::CanvasGroup>()->Alpha();
  }
  std::string MatchPath(const char* name) { return std::string(MatchScenePaths::Canvas) + "/" + name; }

  // The (panel, button) of every event sent so far.
  std::vector<std::pair<std::string, std::string>> Pressed() {
    std::vector<std::pair<std::string, std::string>> out;
    // The cast holds only while the engine's analytics is the in-memory kind. Parameter 0 is read
    // as the panel and 1 as the button, and std::get throws if either is not a string.
    for (const auto& event : static_cast<sdk::MemoryAnalyticsSdk&>(sdk::Analytics(*engine)).Events()) {
      out.emplace_back(std::get<std::string>(event.Parameters[0].Value),
                       std::get<std::string>(event.Parameters[1].Value));
    }
    return out;
  }

  // A failed ASSERT leaves only this helper, not the calling test. OpenEditor and StartMatch both
  // begin in the lobby, so a test calls BackToLobby between them.
  void OpenEditor() {
    ASSERT_TRUE(Click(LobbyScenePaths::ControlsButton));
    Step();
    ASSERT_EQ(ActiveScene(), ControlEditorSceneIndex);
  }
  void BackToLobby() {
    ASSERT_TRUE(Click(ControlEditorPaths::BackButton));
    Step();
    ASSERT_EQ(ActiveScene(), MainMenuSceneIndex);
  }
  void StartMatch() {
    ASSERT_TRUE(Click(LobbyScenePaths::PlayButton));
    Step(2);
    ASSERT_EQ(ActiveScene(), MatchSceneIndex);
  }
};

TEST_F(ControlEditorSceneTest, TheSavedLayoutComesUpOnTheNextMatchsControls) {
  OpenEditor();
  const std::string fire = EditorControlPath("FireButton");
  const float width = static_cast<float>(engine->GetScreen().Width);
  // The drop point lies 400 past the right edge, yet the control comes to rest 100 inside it: the
  // drag is held within the screen.
  engine::ui::Drag(*engine, engine::ui::ScreenCenter(RectAt(fire)), {width + 400.0F, 200.0F});
  Step();
  EXPECT_FLOAT_EQ(engine::ui::RectTransformUtility::WorldToScreenPoint(RectAt(fire).Position()).x,
                  width - 100.0F);
  const Vector2 dropped = RectAt(fire).AnchoredPosition();

  // The press selects CrouchButton; the sliders act on the selected control, so it has to come
  // first.
  ASSERT_TRUE(Click(EditorControlPath("CrouchButton")));
  // The slider values work out as 0.5 + 1.5 / 2 = 1.25 for the size and 0.1 + 0.9 / 2 = 0.55 for
  // the transparency, shown as 125% and 55%.
  ASSERT_TRUE(Click(ControlEditorPaths::SizeSlider));          // the middle of 0.5..2
  ASSERT_TRUE(Click(ControlEditorPaths::TransparencySlider));  // the middle of 0.1..1
  Step();
  EXPECT_EQ(TextAt(ControlEditorPaths::SizeText), "125%");
  EXPECT_EQ(TextAt(ControlEditorPaths::TransText), "55%");
  ASSERT_TRUE(Click(ControlEditorPaths::SaveButton));
  EXPECT_EQ(engine->StoredSettings().GetInt(ControlLayout::PreferenceToggle), 1);
  BackToLobby();

  // Another visit: a change, Reset, and out without saving.
  OpenEditor();
  ASSERT_TRUE(Click(EditorControlPath("JumpButton")));
  ASSERT_TRUE(Click(ControlEditorPaths::SizeSlider));
  // Reset comes after a change to JumpButton and is not saved. The match below must still show the
  // saved layout, with neither the default place of FireButton nor the larger JumpButton.
  ASSERT_TRUE(Click(ControlEditorPaths::ResetButton));
  Step();
  EXPECT_EQ(RectAt(fire).AnchoredPosition(), Vector2(800.0F, -140.0F)) << "Reset shows the defaults";
  BackToLobby();

  StartMatch();
  EXPECT_EQ(RectAt(MatchPath("FireButton")).AnchoredPosition(), dropped);
  // 140 * 1.25 = 175, the saved size; JumpButton keeps its 140 because its change was never saved.
  EXPECT_EQ(RectAt(MatchPath("CrouchButton")).SizeDelta(), Vector2(175.0F, 175.0F));
  EXPECT_NEAR(AlphaAt(MatchPath("CrouchButton")), 0.55F, 1e-5F);
  EXPECT_EQ(RectAt(MatchPath("JumpButton")).SizeDelta(), Vector2(140.0F, 140.0F));
  EXPECT_EQ(RectAt(MatchPath("Joystick")).AnchoredPosition(), Vector2(-750.0F, -300.0F));
}

TEST_F(ControlEditorSceneTest, EveryButtonPressOnTheWayIsOneEventWithItsPanel) {
  ASSERT_TRUE(Click(LobbyScenePaths::ProfileButton));
  OpenEditor();
  // Dragging a control and setting a slider press no button.
  ASSERT_TRUE(Click(EditorControlPath("CrouchButton")));
  ASSERT_TRUE(Click(ControlEditorPaths::SizeSlider));
  ASSERT_TRUE(Click(ControlEditorPaths::SaveButton));
  BackToLobby();
  StartMatch();
  ASSERT_TRUE(Click(MatchPath("FireButton")));
  // The click on CrouchButton in the editor and the one on the slider leave no entry, so six
  // events remain, in press order. The panel is not always the canvas: SaveButton is filed under
  // Sliders.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"TopBar", "ProfileButton"}, {"LobbyCanvas", "ControlsButton"}, {"Sliders", "SaveButton"},
      {"Sliders", "BackButton"},   {"TopBar", "PlayButton"},          {"MatchCanvas", "FireButton"}};
  EXPECT_EQ(Pressed(), expected);
  EXPECT_TRUE(LoggedLine("Event TopBar_PlayButton was logged."));
}

// A touch control over another button would take that button's presses (or
// send two analytics events for one press); one named like another object of
// the canvas would be found, saved and pressed in its place.
TEST_F(ControlEditorSceneTest, TheMatchsTouchControlsLieClearOfItsOtherButtonsAndAreNamedApart) {
  StartMatch();
  // Corners 0 and 2 serve as the lowest and highest x and y. The comparisons are strict, so
  // rectangles that only share an edge are clear: 0..140 beside 140..280 fails at 140 < 140.
  auto overlap = [](const engine::ui::RectTransform& a, const engine::ui::RectTransform& b) {
    const auto p = a.GetWorldCorners();
    const auto q = b.GetWorldCorners();
    return p[0].x < q[2].x && q[0].x < p[2].x && p[0].y < q[2].y && q[0].y < p[2].y;
  };
  const auto buttons = engine->FindObjectsOfType<engine::ui::Button>();
  for (const TouchControl& control : TouchControls) {
    engine::GameObject* own = Find(MatchPath(control.Name));
    ASSERT_NE(own, nullptr) << control.Name;
    // Counts direct children of MatchCanvas only, the control itself included, so 1 means that no
    // sibling has its name.
    std::size_t named = 0;
    for (const auto& object : engine->Objects()) {
      if (object->Name() == control.Name && object->Parent() != nullptr &&
          object->Parent()->Name() == "MatchCanvas")
        ++named;
    }
    EXPECT_EQ(named, 1U) << control.Name;
    const auto& rect = *engine::ui::GetRect(*own);
    for (const engine::ui::Button* button : buttons) {
      engine::GameObject& other = button->GetGameObject();
      // A touch control may carry a Button itself and would overlap its own rectangle.
      if (&other == own) continue;
      EXPECT_FALSE(overlap(rect, *engine::ui::GetRect(other))) << control.Name << " covers " << other.Name();
    }
  }
}

}  // namespace
}  // namespace rask::testing
