#pragma once
// The control layout editor (build index 8), assembled in code: the match's
// touch controls as draggable copies under the editor panel, the size and
// opacity sliders with their percentages, Save, Reset and Back (to the main
// menu). Paths for tests and the demo player.

#include <string>

#include "backend/SceneIndex.h"
#include "platform/common/Result.h"
#include "platform/engine/Engine.h"

namespace rask {

inline constexpr const char* ControlEditorSceneName = "ControlEditor";

struct ControlEditorPaths {
  static constexpr const char* Canvas = "EditorCanvas";
  static constexpr const char* Panel = "EditorCanvas/Customizer";
  static constexpr const char* SizeSlider = "EditorCanvas/Customizer/Sliders/SizeSlider";
  static constexpr const char* SizeText = "EditorCanvas/Customizer/Sliders/SizeText";
  static constexpr const char* TransparencySlider = "EditorCanvas/Customizer/Sliders/TransparencySlider";
  static constexpr const char* TransText = "EditorCanvas/Customizer/Sliders/TransText";
  static constexpr const char* SaveButton = "EditorCanvas/Customizer/Sliders/SaveButton";
  static constexpr const char* ResetButton = "EditorCanvas/Customizer/Sliders/ResetButton";
  static constexpr const char* BackButton = "EditorCanvas/Customizer/Sliders/BackButton";
};

// The path of an editor control by its object name ("EditorCanvas/Customizer/FireButton").
std::string EditorControlPath(const char* name);

void BuildControlEditorScene(engine::Engine& engine);
// Registers the editor at ControlEditorSceneIndex (8).
Status RegisterControlEditorScene(engine::Engine& engine);

}  // namespace rask
