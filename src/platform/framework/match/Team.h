#pragma once
// The sides of a match. None is a player without a side (free for all);
// All stands for every side at once (a message to everyone, a neutral
// colour).

#include <cstdint>

namespace rask {

enum class Team : std::int32_t { None = 0, Team1 = 1, Team2 = 2, All = 3 };

}  // namespace rask
