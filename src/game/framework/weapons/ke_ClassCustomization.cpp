/*
 * Loads slots and class lists in Awake, then works on its own copy of the player's loadouts.
 * OnEnable takes that copy from the metadata, the Next methods change the choice and redraw the
 * labels, and SaveLoadout writes it back and sends it. Unsaved choices are therefore lost when the
 * screen is enabled again. classIndex stays below ClassCount throughout, which the array accesses
 * rely on.
 */
#include "game/framework/weapons/ke_ClassCustomization.h"

#include <algorithm>

#include "datastore/ke_DataBase.h"
#include "game/framework/weapons/PlayerWeapons.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "platform/framework/ke_GameData.h"

namespace rask {

namespace {

using engine::JsonField;
using TROV::ClassCustomization::ClassWeapons;
using TROV::ClassCustomization::WeaponItemData;

// A non-null result also guarantees a LocalUser, so SaveLoadout can dereference it without a
// further test.
ke_DataBase* SignedInStore() {
  ke_DataBase* store = ke_DataBase::Instance();
  if (store == nullptr || !store->isLogged() || store->isGuest() || store->LocalUser == nullptr)
    return nullptr;
  return store;
}

}  // namespace

void ke_ClassCustomization::Awake() { LoadLists(); }

// Appends to Slots and Classes without clearing them, so a second call would duplicate the
// entries.
void ke_ClassCustomization::LoadLists() {
  engine::Engine& engine = GetEngine();
  auto document = engine.GetResources().LoadJson(AssetName);
  if (!document) {
    engine.GetLog().Error("Class lists not loaded: " + document.ErrorText());
    return;
  }
  const nlohmann::json& doc = document.Value();
  // The type and key tests must come before the lookup: operator[] on a const json is undefined
  // for a missing key.
  if (doc.is_object() && doc.contains("Slots") && doc["Slots"].is_array()) {
    for (const auto& entry : doc["Slots"]) {
      LoadoutSlot slot;
      slot.Name = JsonField(entry, "Name", "");
      if (entry.is_object() && entry.contains("Types") && entry["Types"].is_array()) {
        for (const auto& type : entry["Types"]) {
          if (!type.is_string()) continue;
          // Unknown type names are dropped. A slot left without types is kept, but allows no
          // weapon.
          if (auto parsed = ParseGunType(type.get<std::string>())) slot.Types.push_back(*parsed);
        }
      }
      // A nameless slot is skipped and later ones move up, so slot numbers count the kept slots,
      // not the asset's entries.
      if (!slot.Name.empty()) Slots.push_back(std::move(slot));
    }
  }
  if (doc.is_object() && doc.contains("Classes") && doc["Classes"].is_array()) {
    for (const auto& entry : doc["Classes"]) {
      const std::string name = JsonField(entry, "Name", "");
      // The position in PlayerClasses picks the list, so the asset may name classes in any order:
      // "recon" fills Classes[3]. Two entries for one class add to the same list.
      const auto at = std::find_if(PlayerClasses.begin(), PlayerClasses.end(),
                                   [&name](const char* c) { return name == c; });
      if (at == PlayerClasses.end() || !entry.contains("AllWeapons") || !entry["AllWeapons"].is_array())
        continue;
      ClassWeapons& list = Classes[static_cast<std::size_t>(at - PlayerClasses.begin())];
      for (const auto& item : entry["AllWeapons"]) {
        list.AllWeapons.push_back(WeaponItemData{JsonField(item, "Name", ""),
                                                 JsonField<std::int32_t>(item, "GunID", 0),
                                                 JsonField(item, "isEnabled", true)});
      }
    }
  }
  // An edited weapon list must not leave the screen offering gone weapons;
  // an unloaded one would empty every list, so it is not followed.
  const ke_GameData* game = ke_GameData::Instance();
  if (game != nullptr && game->isDataLoaded() && !game->AllWeapons.empty()) {
    for (ClassWeapons& list : Classes) list.UpdateList(this);
  }
}

void ke_ClassCustomization::OnEnable() {
  ke_DataBase* store = ke_DataBase::Instance();
  const LoginUserInfo* user = store != nullptr ? store->LocalUser.get() : nullptr;
  loadouts = PlayerLoadouts(user);
  const std::int32_t kit = user != nullptr && user->metaData ? user->metaData->rawData.ClassKit : 0;
  // A number outside the classes, such as -1 or 4, opens the first class, the same fallback as
  // PlayerClassName, so the screen starts on the class a match would use.
  classIndex = kit >= 0 && static_cast<std::size_t>(kit) < ClassCount ? static_cast<std::size_t>(kit) : 0;
  ShowEntries();
}

// The pointers refer into Classes and hold only while its lists stay unchanged; callers should use
// them at once and not keep them.
std::vector<const WeaponItemData*> ke_ClassCustomization::AllowedWeapons(std::size_t classIdx,
                                                                         std::size_t slot) const {
  std::vector<const WeaponItemData*> allowed;
  if (classIdx >= ClassCount || slot >= Slots.size()) return allowed;
  const std::vector<GunType>& types = Slots[slot].Types;
  for (const WeaponItemData& item : Classes[classIdx].AllWeapons) {
    if (!item.isEnabled) continue;
    const ke_GunInfo* info = item.Info();
    // An entry counts only when the gun record it resolves to bears the same name, so one that
    // leads to a different gun is not offered.
    if (info == nullptr || info->Name != item.Name) continue;
    if (std::find(types.begin(), types.end(), info->Type) != types.end()) allowed.push_back(&item);
  }
  return allowed;
}

void ke_ClassCustomization::NextClass() {
  classIndex = (classIndex + 1) % ClassCount;
  ShowEntries();
}

void ke_ClassCustomization::NextSlotWeapon(std::size_t slot) {
  const auto allowed = AllowedWeapons(classIndex, slot);
  // An out-of-range slot also gives an empty list, so this return keeps Slots[slot] below in
  // range.
  if (allowed.empty()) return;
  const std::string className = PlayerClasses[classIndex];
  const auto current = loadouts.Weapon(className, Slots[slot].Name);
  std::size_t next = 0;
  // Steps to the entry after the current one and wraps: with three weapons, index 2 leads to (2 +
  // 1) % 3 = 0. When nothing is chosen, or the choice is no longer allowed, next stays 0 and the
  // first weapon is taken.
  for (std::size_t i = 0; current && i < allowed.size(); ++i) {
    if (allowed[i]->Name == *current) next = (i + 1) % allowed.size();
  }
  loadouts.SetWeapon(className, Slots[slot].Name, allowed[next]->Name);
  ShowEntries();
}

void ke_ClassCustomization::SaveLoadout() {
  if (saving) return;
  ke_DataBase* store = SignedInStore();
  if (store == nullptr) {
    Say("Sign in to save loadouts.");
    return;
  }
  LoginUserInfo& user = *store->LocalUser;
  if (!user.metaData) user.metaData = ke_UserMetaData{};
  // The local metadata changes before the save is sent, so ChosenWeapon and a reopened screen use
  // the new choice without waiting for the server.
  user.metaData->rawData.WeaponsLoadouts = loadouts.ToText();
  user.metaData->rawData.ClassKit = static_cast<std::int32_t>(classIndex);
  // Set before the call, so that a callback run during it could not have its reset overwritten.
  saving = true;
  Say("Saving the loadout...");
  // The callback holds a reference instead of `this` because the screen may be destroyed before
  // the save ends.
  store->SaveUserMetaData([self = engine::Ref<ke_ClassCustomization>(this)] {
    ke_ClassCustomization* screen = self.Get();
    if (screen == nullptr) return;
    screen->saving = false;
    // The store logs whether the server took it.
    screen->Say("Loadout sent.");
  });
}

void ke_ClassCustomization::ShowEntries() {
  const std::string className = PlayerClasses[classIndex];
  if (engine::ui::Text* text = ClassText.Get()) text->SetText("Class: " + className);
  // Slots and labels may differ in number; the surplus of either is ignored.
  for (std::size_t slot = 0; slot < Slots.size() && slot < SlotTexts.size(); ++slot) {
    engine::ui::Text* text = SlotTexts[slot].Get();
    if (text == nullptr) continue;
    text->SetText(Slots[slot].Name + ": " + loadouts.Weapon(className, Slots[slot].Name).value_or("none"));
  }
}

void ke_ClassCustomization::Say(const std::string& text) {
  if (engine::ui::Text* label = MessageText.Get()) label->SetText(text);
}

}  // namespace rask
