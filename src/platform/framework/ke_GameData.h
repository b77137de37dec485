#pragma once
// The framework's game data: the weapon list, the game version, the coins a
// new account starts with, the camera-wiggle setting and the staff list. One
// per engine (a game process), reached through Instance(). It starts empty and
// not loaded; LoadData() fills it from content/GameData.json and
// content/Weapons.json (see WeaponList.h) no sooner than the next frame, as
// an asset load would, and callers wait for isDataLoaded().

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/common/Result.h"
#include "platform/engine/Engine.h"
#include "platform/framework/ke_GunInfo.h"
#include "platform/framework/ke_StaffMember.h"

namespace rask {

class ke_GameData {
 public:
  // Settings asset names of the two documents.
  static constexpr std::string_view GameDataAsset = "GameData";
  static constexpr std::string_view WeaponsAsset = "Weapons";

  // The current engine's game data (created on first use); none when no
  // engine is current.
  static ke_GameData* Instance();
  static ke_GameData& Of(engine::Engine& engine);

  // Compared exactly with the version the server's init script reports.
  std::string GameVersion;
  std::int32_t StartingCoins = 0;
  bool CameraWiggle = true;
  std::vector<ke_StaffMember> GameStaff;
  // Index into GameStaff of the staff member playing on this device; none
  // while the player is not staff.
  std::optional<std::size_t> CurrentStaffIndex;
  std::vector<ke_GunInfo> AllWeapons;

  bool isDataLoaded() const { return dataLoaded; }

  // Loads the data when it is not loaded yet and finishes once it is; run it
  // on the caller's component (StartTask or co_await). The files are read in
  // the frame after the first call; calls made meanwhile wait for that load.
  // A missing or malformed document is logged as an error and leaves the
  // built-in defaults (no weapons), so that nobody waits for ever.
  engine::Task LoadData();
  // The same, at once: reads both documents through the engine's resources.
  void LoadNow(engine::Engine& engine);
  // Fills the data from the two parsed documents. Each document is applied
  // whole or not at all; the first failure is returned. Staff entries added
  // before loading (a sign-in that came first) stay, after the configured ones.
  Status Apply(const nlohmann::json& gameData, const nlohmann::json& weapons);

  // The weapon with that gun identifier (its index in AllWeapons); none when
  // out of range.
  const ke_GunInfo* GetWeapon(std::int32_t gunID) const;
  // The first staff entry whose user name equals name exactly; none otherwise.
  const ke_StaffMember* FindStaff(std::string_view userName) const;
  // GameStaff[CurrentStaffIndex], or none.
  const ke_StaffMember* CurrentStaff() const;

 private:
  Status ApplyGameData(const nlohmann::json& document);
  Status ApplyWeapons(const nlohmann::json& document);

  bool dataLoaded = false;
};

}  // namespace rask
