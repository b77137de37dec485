// Fuzz target: content/GameData.json (version, starting coins, staff list).
#include <nlohmann/json.hpp>
#include <string_view>

#include "../protocol/FuzzMain.h"
#include "platform/framework/ke_GameData.h"

// Parses the bytes as JSON and applies them to a fresh ke_GameData, then traps if a refusal left
// changes or a staff entry cannot be found by its own name.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto document = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (document.is_discarded()) {
    return 0;
  }
  rask::ke_GameData game;
  // A marker value, so a version written before a refusal shows up below.
  game.GameVersion = "unchanged";
  // The weapon list is fixed and empty, so only the first document varies.
  const rask::Status applied = game.Apply(document, nlohmann::json{{"Weapons", nlohmann::json::array()}});
  if (!applied && (game.GameVersion != "unchanged" || !game.GameStaff.empty())) {
    // A refused document leaves the built-in defaults.
    __builtin_trap();
  }
  for (const auto& member : game.GameStaff) {
    if (game.FindStaff(member.UserName) == nullptr) {
      __builtin_trap();
    }
  }
  return 0;
}
