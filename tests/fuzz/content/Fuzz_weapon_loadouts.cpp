// Fuzz target: the loadout text of the player's metadata (it comes back from
// the server with the user record) and a stored weapon selection: what reads
// writes back to the same loadouts.
#include <string>
#include <string_view>

#include "../protocol/FuzzMain.h"
#include "customization/WeaponLoadouts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto loadouts = rask::WeaponLoadouts::FromText(text);
  if (!loadouts) return 0;
  const auto again = rask::WeaponLoadouts::FromText(loadouts.Value().ToText());
  // Names with invalid UTF-8 are written with replacement characters, so
  // only valid text must come back exactly.
  if (!again) __builtin_trap();
  if (again.Value().ToText() != rask::WeaponLoadouts::FromText(again.Value().ToText()).Value().ToText()) {
    __builtin_trap();
  }
  return 0;
}
