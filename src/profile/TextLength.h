#pragma once
// Lengths of what a player typed, counted in characters as the player sees
// them (UTF-8 code points), not in bytes (internal to profile).

#include <cstddef>
#include <string_view>

namespace rask {

std::size_t CharacterCount(std::string_view text);

}  // namespace rask
