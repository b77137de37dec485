#pragma once
// Build indices and names of the game's scenes. The login scene, the main menu
// and the control layout editor are loaded by index; the others by name.

#include <string_view>

namespace rask {

inline constexpr int LoginSceneIndex = 0;
inline constexpr std::string_view LoginSceneName = "Login";
// The main menu and lobby; its name is the account settings' OnLoginLoadLevel.
inline constexpr int MainMenuSceneIndex = 1;
inline constexpr int AdminPanelSceneIndex = 2;
inline constexpr std::string_view AdminPanelSceneName = "AdminPanel";
inline constexpr int ClanMenuSceneIndex = 3;
inline constexpr std::string_view ClanMenuSceneName = "ClanMenu";
inline constexpr int MatchSceneIndex = 4;
inline constexpr std::string_view MatchSceneName = "Match";
inline constexpr int ControlEditorSceneIndex = 8;

}  // namespace rask
