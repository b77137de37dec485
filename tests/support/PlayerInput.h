#pragma once
// What a player sees and does, by the path of a UI object
// ("LoginCanvas/Panels/SignIn"): presses and typing go through the engine's
// pointer events (engine::ui's driver), whole frames at a time, so call these
// between frames. A press or typing aimed at an object that is not shown
// records a test failure that names the path.

#include <string>
#include <string_view>

namespace rask::engine {
class Engine;
}  // namespace rask::engine

namespace rask::testing::player {

bool IsShown(const engine::Engine& engine, std::string_view path);
// The text of the label at path, or "<not shown>".
std::string TextAt(const engine::Engine& engine, std::string_view path);
bool Click(engine::Engine& engine, std::string_view path);
// Types text after what the field holds, as typing does.
bool Type(engine::Engine& engine, std::string_view path, std::string_view text);
// Clears the field first, as a player does who types a value anew.
bool Retype(engine::Engine& engine, std::string_view path, std::string_view text);

}  // namespace rask::testing::player
