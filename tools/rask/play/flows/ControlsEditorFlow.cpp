// "controls-editor": the lobby's Controls button, the layout editor, and a
// match that shows the saved layout on its touch controls.

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "controls/ControlLayout.h"
#include "game/controls/ControlEditorScene.h"
#include "game/controls/TouchControlSet.h"
#include "game/lobby/LobbyScene.h"
#include "game/match/MatchScene.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/UIDriver.h"
#include "platform/engine/ui/UIFactory.h"
#include "tools/rask/play/PlayerSession.h"
#include "tools/rask/play/Steps.h"
#include "tools/rask/play/flows/Flows.h"
#include "tools/rask/play/flows/LoginSteps.h"

namespace rask::play {

namespace {

// The control dragged past the right edge, and the one resized and faded.
constexpr const char* Dragged = "FireButton";
constexpr const char* Resized = "CrouchButton";
// Changed after the Save and then undone by Reset.
constexpr const char* Discarded = "JumpButton";

// One control's size, own opacity and anchored position, read the same way in the editor and in
// the match so that the two can be compared.
struct ControlState {
  engine::Vector2 Size;
  float Alpha = 1.0F;
  engine::Vector2 Position;
};

// What the editor showed when the player saved: what every match must show.
struct SavedLayout {
  // Keyed by control name. Empty until Remember plays, so that step has to come before
  // ExpectMatchLayout in a flow.
  std::map<std::string, ControlState> Controls;
};

// Gives nullopt both when nothing active is found at the path and when the object has no rect; the
// callers turn either into a failed step.
std::optional<ControlState> StateAt(engine::Engine& engine, const std::string& path) {
  engine::GameObject* object = FindActive(engine, path);
  const engine::ui::RectTransform* rect = object != nullptr ? engine::ui::GetRect(*object) : nullptr;
  if (rect == nullptr) return std::nullopt;
  return ControlState{rect->SizeDelta(), ControlLayout::OwnGroupAlpha(*object), rect->AnchoredPosition()};
}

// Rounded for reading, so a mismatch can print as two equal texts: widths 99.6 and 100.4 both show
// as 100, yet Same tells them apart.
std::string Describe(const char* name, const ControlState& state) {
  char text[160];
  std::snprintf(text, sizeof text, "%s %.0fx%.0f, opacity %.2f, at (%.0f, %.0f)", name, state.Size.x,
                state.Size.y, static_cast<double>(state.Alpha), state.Position.x, state.Position.y);
  return text;
}

bool Near(float a, float b, float within) { return std::fabs(a - b) <= within; }

// The tolerances absorb float rounding only: half a unit for size and position, 0.01 for opacity.
// An opacity of 0.55 against 0.551 passes, 0.55 against 0.57 does not.
bool Same(const ControlState& a, const ControlState& b) {
  return Near(a.Size.x, b.Size.x, 0.5F) && Near(a.Size.y, b.Size.y, 0.5F) && Near(a.Alpha, b.Alpha, 0.01F) &&
         Near(a.Position.x, b.Position.x, 0.5F) && Near(a.Position.y, b.Position.y, 0.5F);
}

StepPtr OpenEditor() { return WaitForObject(ControlEditorPaths::SaveButton, login::ServerWait); }

// Drags the control from its centre to well past the screen's right edge;
// by the next frame the editor has pulled it back inside.
StepPtr DragPastRightEdge(const char* name) {
  // The step keeps the bare pointer, so `name` must outlive the flow; the string constants above
  // do.
  return Do(
      std::string("drag ") + name + " past the right edge of the screen", [name](PlayerSession& player) {
        engine::Engine& engine = player.Engine();
        engine::GameObject* control = FindActive(engine, EditorControlPath(name));
        const engine::ui::RectTransform* rect = control != nullptr ? engine::ui::GetRect(*control) : nullptr;
        if (rect == nullptr) return StepResult::Fail(std::string(name) + " is not in the editor");
        const engine::Vector2 from = engine::ui::ScreenCenter(*rect);
        const auto width = static_cast<float>(engine.GetScreen().Width);
        player.Note("action", std::string("drag ") + name + " past the right edge");
        engine::ui::Drag(engine, from, {width + 300.0F, from.y}, 6, player.Config().FrameSeconds);
        // The position is read within this same step, so the frame in which the editor pulls the
        // control back has to be run here.
        engine.Step(player.Config().FrameSeconds);
        // The control should end flush with the edge: on a screen 1920 wide, a control 200 wide
        // belongs at 1920 - 100 = 1820. This takes the pivot to be the control's middle and one
        // layout unit to be one screen pixel.
        const float expected = width - 0.5F * rect->SizeDelta().x;
        const float pivot = engine::ui::RectTransformUtility::WorldToScreenPoint(rect->Position()).x;
        if (!Near(pivot, expected, 0.5F)) {
          return StepResult::Fail(std::string(name) + " was left at x " + std::to_string(pivot) + ", not " +
                                  std::to_string(expected));
        }
        return StepResult::Done();
      });
}

StepPtr Remember(std::shared_ptr<SavedLayout> layout) {
  return Do("note the layout the editor shows", [layout](PlayerSession& player) {
    layout->Controls.clear();
    // Records the untouched controls as well, so the match check also notices one that changed
    // without being edited.
    for (const TouchControl& control : TouchControls) {
      const auto state = StateAt(player.Engine(), EditorControlPath(control.Name));
      if (!state) return StepResult::Fail(std::string(control.Name) + " is not in the editor");
      layout->Controls[control.Name] = *state;
    }
    return StepResult::Done();
  });
}

// Default means the table's size and position at full opacity. A name missing from TouchControls
// fails the step instead of passing unchecked.
StepPtr ExpectEditorDefault(const char* name) {
  return Do(std::string("see ") + name + " back at its default", [name](PlayerSession& player) {
    for (const TouchControl& control : TouchControls) {
      if (std::string(control.Name) != name) continue;
      const auto state = StateAt(player.Engine(), EditorControlPath(name));
      if (!state || !Same(*state, ControlState{control.DefaultSize, 1.0F, control.DefaultPos})) {
        return StepResult::Fail(std::string(name) + " is not at its default after Reset");
      }
      return StepResult::Done();
    }
    return StepResult::Fail(std::string(name) + " is no touch control");
  });
}

// In the match: every control shows what the editor showed at the Save.
StepPtr ExpectMatchLayout(std::shared_ptr<SavedLayout> layout) {
  return Do("see the saved layout on the match's controls", [layout](PlayerSession& player) {
    for (const TouchControl& control : TouchControls) {
      const std::string path = std::string(MatchScenePaths::Canvas) + "/" + control.Name;
      const auto state = StateAt(player.Engine(), path);
      if (!state) return StepResult::Fail(path + " is not shown");
      // Noted before the comparison, so the transcript also holds the state of the control that
      // fails.
      player.Note("label", "match control " + Describe(control.Name, *state));
      const auto saved = layout->Controls.find(control.Name);
      if (saved == layout->Controls.end() || !Same(*state, saved->second)) {
        return StepResult::Fail("the match shows " + Describe(control.Name, *state) +
                                " instead of the saved " +
                                (saved != layout->Controls.end() ? Describe(control.Name, saved->second)
                                                                 : std::string("nothing")));
      }
    }
    return StepResult::Done();
  });
}

// Starts and ends in the lobby, which lets the flow play it twice with the same layout.
void PlayMatchWithLayout(Flow& flow, const std::shared_ptr<SavedLayout>& layout) {
  flow.Then(Press(LobbyScenePaths::PlayButton));
  flow.Then(WaitForScene(std::string(MatchSceneName), login::ServerWait));
  // ExpectMatchLayout looks once and fails on a mismatch instead of waiting, so the new scene gets
  // its frames beforehand.
  flow.Then(WaitFrames(2));
  flow.Then(ExpectMatchLayout(layout));
  flow.Then(Press(MatchScenePaths::EndMatchButton));
  flow.Then(WaitForObject(LobbyScenePaths::PlayButton, login::ServerWait));
}

}  // namespace

// The steps share one `layout`, filled once before the Save. With resetWithoutSave the player
// returns to the editor, resets without saving and plays a second match.
Flow ControlsEditorFlow(bool resetWithoutSave) {
  using Paths = ControlEditorPaths;
  auto layout = std::make_shared<SavedLayout>();
  Flow flow("controls-editor");
  flow.Then(Press(LobbyScenePaths::ControlsButton));
  flow.Then(OpenEditor());
  flow.Then(DragPastRightEdge(Dragged));
  // Selecting the control, then a press in the middle of each slider: 125% and 55%.
  flow.Then(Press(EditorControlPath(Resized)));
  flow.Then(Press(Paths::SizeSlider));
  flow.Then(Press(Paths::TransparencySlider));
  // The two texts show that both slider presses took effect before the layout is noted.
  flow.Then(WaitForText(Paths::SizeText, "125%"));
  flow.Then(WaitForText(Paths::TransText, "55%"));
  flow.Then(WaitFrames(1));
  // Has to follow the last change, or the match would be held against a layout that was not saved,
  // and precede Back, while the editor's controls can still be found.
  flow.Then(Remember(layout));
  flow.Then(Press(Paths::SaveButton));
  flow.Then(Press(Paths::BackButton));
  flow.Then(WaitForObject(LobbyScenePaths::PlayButton, login::ServerWait));
  PlayMatchWithLayout(flow, layout);
  if (!resetWithoutSave) return flow;

  // Back in the editor: a change, then Reset, and out without saving.
  flow.Then(Press(LobbyScenePaths::ControlsButton));
  flow.Then(OpenEditor());
  flow.Then(Press(EditorControlPath(Discarded)));
  flow.Then(Press(Paths::SizeSlider));
  // Seeing 125% first makes the later 100% proof of the Reset; otherwise a press that missed the
  // slider could pass for one.
  flow.Then(WaitForText(Paths::SizeText, "125%"));
  flow.Then(Press(Paths::ResetButton));
  flow.Then(WaitForText(Paths::SizeText, "100%"));
  flow.Then(WaitFrames(1));
  flow.Then(ExpectEditorDefault(Discarded));
  flow.Then(Press(Paths::BackButton));
  flow.Then(WaitForObject(LobbyScenePaths::PlayButton, login::ServerWait));
  // Still compared with the layout noted before the Save: had the unsaved Reset reached the stored
  // layout, the resized CrouchButton would differ here.
  PlayMatchWithLayout(flow, layout);
  return flow;
}

}  // namespace rask::play
