#pragma once
// The kinds of a weapon's customization, in the order of a selection: what
// the player chose for one weapon, five numbers. Entries 0 to 3 are
// positions in the weapon's attachment list of that kind; entry 4 is the ID
// of one of the weapon's camouflages.

#include <array>
#include <cstddef>
#include <cstdint>

namespace rask {

enum class ke_AttachType : std::int32_t {
  Suppressers = 0,
  Sights = 1,
  Foregrips = 2,
  Magazine = 3,
  Camo = 4,
};

// The four attachment kinds (the camouflage is not an attachment).
inline constexpr std::size_t AttachmentKindCount = 4;
inline constexpr std::size_t SelectionSize = 5;
inline constexpr std::size_t CamoEntry = 4;

// A weapon's selection; all 0 is what a weapon without a saved one gets.
using CustomizerSelection = std::array<std::int32_t, SelectionSize>;

// "Suppressers", "Sights", "Foregrips", "Magazines": the lists' names.
const char* AttachmentListName(std::size_t kind);

}  // namespace rask
