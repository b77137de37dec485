/*
 * Loads two JSON documents into one object per engine and answers lookups in them. LoadData waits
 * a frame and then calls LoadNow, which reads both documents, hands them to Apply and sets
 * dataLoaded. Both loaders check that flag first, so a finished load is not repeated. Documents
 * are parsed before the members they fill are written, so a rejected one leaves its part of the
 * data unchanged.
 */
#include "platform/framework/ke_GameData.h"

#include <utility>

#include "platform/engine/Resources.h"
#include "platform/framework/JsonRead.h"
#include "platform/framework/WeaponList.h"

namespace rask {

namespace {
// The index counts from 0, so the second entry of the list is reported as "staff entry 1".
Error StaffError(std::size_t index, const std::string& what) {
  return MakeError(ErrorCode::Corrupt, "GameData: staff entry " + std::to_string(index) + ": " + what);
}

// One bad entry fails the whole list, and the caller then applies nothing from the game data
// document.
Result<std::vector<ke_StaffMember>> ParseStaff(const nlohmann::json& list) {
  using namespace framework_detail;
  std::vector<ke_StaffMember> staff;
  if (!list.is_array()) return MakeError(ErrorCode::Corrupt, "GameData: \"GameStaff\" is not a list");
  for (std::size_t i = 0; i < list.size(); ++i) {
    const nlohmann::json& entry = list[i];
    if (!entry.is_object()) return StaffError(i, "not an object");
    ke_StaffMember member;
    // Starts with a valid role because the comparison below rejects an empty string as unknown.
    std::string role = "Moderator";
    std::string color;
    std::string error;
    if (!ReadString(entry, "UserName", member.UserName, error) || !ReadString(entry, "Role", role, error) ||
        !ReadString(entry, "NameColor", color, error)) {
      return StaffError(i, error);
    }
    if (member.UserName.empty()) return StaffError(i, "has no user name");
    if (role == "Admin") {
      member.Role = StaffRole::Admin;
    } else if (role == "Moderator") {
      member.Role = StaffRole::Moderator;
    } else {
      return StaffError(i, "unknown role \"" + role + "\"");
    }
    // An empty colour is no error: the member keeps the default NameColor of its type.
    if (!color.empty()) {
      Result<engine::Color> parsed = engine::Color::FromHtml(color);
      if (!parsed) return StaffError(i, "\"NameColor\" is not a colour: " + parsed.ErrorText());
      member.NameColor = parsed.Value();
    }
    staff.push_back(std::move(member));
  }
  return staff;
}
}  // namespace

ke_GameData* ke_GameData::Instance() {
  engine::Engine* engine = engine::Engine::CurrentOrNull();
  return engine == nullptr ? nullptr : &Of(*engine);
}

ke_GameData& ke_GameData::Of(engine::Engine& engine) { return engine.Statics<ke_GameData>(); }

engine::Task ke_GameData::LoadData() {
  if (dataLoaded) co_return;
  // Content arrives asynchronously: never within the frame that asked for it.
  co_await engine::NextFrame();
  // An earlier caller may have finished the load while this one waited.
  if (dataLoaded) co_return;
  LoadNow(engine::Engine::Current());
}

void ke_GameData::LoadNow(engine::Engine& engine) {
  if (dataLoaded) return;
  engine::Resources& resources = engine.GetResources();
  Result<nlohmann::json> gameData = resources.LoadJson(GameDataAsset);
  Result<nlohmann::json> weapons = resources.LoadJson(WeaponsAsset);
  if (!gameData) engine.GetLog().Error("Game data not loaded: " + gameData.ErrorText());
  if (!weapons) engine.GetLog().Error("Weapon list not loaded: " + weapons.ErrorText());
  // A document that could not be read is replaced by an empty one, an object without keys or an
  // empty weapon list, so that the other is still applied.
  const Status applied =
      Apply(gameData ? gameData.Value() : nlohmann::json::object(),
            weapons ? weapons.Value() : nlohmann::json{{"Weapons", nlohmann::json::array()}});
  if (!applied) engine.GetLog().Error(applied.ErrorText());
  // Marked loaded even on failure: the data is then the defaults, and the
  // scenes waiting for it go on instead of hanging on the loading overlay.
  dataLoaded = true;
}

// Both documents are applied before either status is looked at, so bad game data does not keep the
// weapons out. If both fail, only the game data error is returned.
Status ke_GameData::Apply(const nlohmann::json& gameData, const nlohmann::json& weapons) {
  const Status first = ApplyGameData(gameData);
  const Status second = ApplyWeapons(weapons);
  return first ? second : first;
}

Status ke_GameData::ApplyGameData(const nlohmann::json& document) {
  using namespace framework_detail;
  if (!document.is_object()) return MakeError(ErrorCode::Corrupt, "GameData: the document is not an object");
  // The locals start from the present values and are copied back only after the staff list has
  // parsed too, so an error on the way changes no member.
  std::string version = GameVersion;
  std::int32_t coins = StartingCoins;
  bool wiggle = CameraWiggle;
  std::string error;
  if (!ReadString(document, "GameVersion", version, error) ||
      !ReadInt32(document, "StartingCoins", coins, error) ||
      !ReadBool(document, "CameraWiggle", wiggle, error)) {
    return MakeError(ErrorCode::Corrupt, "GameData: " + error);
  }
  std::vector<ke_StaffMember> configured;
  if (const auto it = document.find("GameStaff"); it != document.end()) {
    RASK_TRY_ASSIGN(configured, ParseStaff(*it));
  }

  GameVersion = std::move(version);
  StartingCoins = coins;
  CameraWiggle = wiggle;
  // Entries added at run time (a staff sign-in before loading) stay behind the
  // configured ones, and the current member keeps pointing at the same entry.
  if (CurrentStaffIndex) *CurrentStaffIndex += configured.size();
  // With a current index of 0 and two configured entries, the index has just become 2, which is
  // where this insertion moves that entry.
  GameStaff.insert(GameStaff.begin(), configured.begin(), configured.end());
  return Ok();
}

Status ke_GameData::ApplyWeapons(const nlohmann::json& document) {
  RASK_TRY_ASSIGN(AllWeapons, ParseWeaponList(document));
  return Ok();
}

// The sign is checked before the cast, since a negative number would turn into a huge index. The
// pointer refers into AllWeapons and is valid only until that vector changes.
const ke_GunInfo* ke_GameData::GetWeapon(std::int32_t gunID) const {
  if (gunID < 0 || static_cast<std::size_t>(gunID) >= AllWeapons.size()) return nullptr;
  return &AllWeapons[static_cast<std::size_t>(gunID)];
}

// Like GetWeapon, this returns a pointer into a vector: adding staff may move the entries, so do
// not keep it across changes to GameStaff.
const ke_StaffMember* ke_GameData::FindStaff(std::string_view userName) const {
  for (const ke_StaffMember& member : GameStaff) {
    if (member.UserName == userName) return &member;
  }
  return nullptr;
}

// The index is public and can outlive a shortened list, so it is checked against the size on each
// call.
const ke_StaffMember* ke_GameData::CurrentStaff() const {
  if (!CurrentStaffIndex || *CurrentStaffIndex >= GameStaff.size()) return nullptr;
  return &GameStaff[*CurrentStaffIndex];
}

}  // namespace rask
